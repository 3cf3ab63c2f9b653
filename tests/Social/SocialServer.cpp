/*
 * Runs a Python server as a child process and talks to it through two pipes. The constructor
 * passes the answers as one JSON argument and waits for a first line on the child's output that
 * names the port. Each later line is a JSON object describing a request, which waitForRequests()
 * parses and appends to received_. Output is read only inside these calls, so received() does not
 * grow until waitForRequests() is called.
 */
#include "SocialServer.h"

#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

extern char** environ;

namespace qvtest {

namespace {

std::map<std::string, std::string> strings(const Json::Value& object) {
    std::map<std::string, std::string> out;
    for (const auto& name : object.getMemberNames()) out[name] = object[name].asString();
    return out;
}

// Accepts objects only, because the callers look members up by name.
bool parseLine(const std::string& line, Json::Value& into) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(line.data(), line.data() + line.size(), &into, &errors) && into.isObject();
}

}  // namespace

SocialServer::SocialServer(std::vector<Answer> answers, const std::string& tlsFolder)
    : tls_(!tlsFolder.empty()) {
    Json::Value list(Json::arrayValue);
    for (const Answer& a : answers) {
        Json::Value v;
        v["status"] = a.status;
        v["body"] = a.body;
        v["when"] = a.when;
        v["delay"] = a.delay;
        v["silent"] = a.silent;
        list.append(v);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    std::vector<std::string> args = {QV_PYTHON, QV_SOCIAL_SERVER};
    if (tls_) {
        args.push_back("--tls");
        args.push_back(tlsFolder);
    }
    args.push_back(Json::writeString(writer, list));
    // These pointers borrow the strings in args, so args must not change from here until the
    // spawn; the null ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child drops its copies of all four ends; a kept in[1] would stop it from ever seeing the
    // end of its own input.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends, so that read() can report the end once the server has
    // exited.
    close(in[0]);
    close(out[1]);
    toServer_ = in[1];
    fromServer_ = out[0];
    if (rc != 0) {
        pid_ = -1;
        return;
    }
    // Making the certificates takes a moment; Python's start another.
    std::string line;
    // Without a valid first line port_ stays 0 and started() is false.
    Json::Value first;
    if (readLine(line, std::chrono::steady_clock::now() + std::chrono::seconds(20)) &&
        parseLine(line, first))
        port_ = first["port"].asInt();
}

SocialServer::~SocialServer() {
    if (toServer_ >= 0) close(toServer_);
    // The check matters: kill() with -1 would signal every process it may. waitpid() then blocks
    // until the child has exited and collects it.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (fromServer_ >= 0) close(fromServer_);
}

std::string SocialServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// Buffered text is served before the deadline is looked at. If one read brings "a\nb\nc", two
// calls return "a" and "b", and "c" waits for its newline.
bool SocialServer::readLine(std::string& line, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
            line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || fromServer_ < 0) return false;
        pollfd p{fromServer_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the remaining time is
        // recomputed.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(fromServer_, chunk, sizeof chunk);
        if (n <= 0) return false;  // the server has ended
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

// The count is a total since the server started, not a number of new requests: with one already
// received, asking for 2 waits for one more.
bool SocialServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (received_.size() < count && readLine(line, deadline)) {
        Json::Value v;
        if (!parseLine(line, v)) continue;
        received_.push_back(Received{v["method"].asString(), v["path"].asString(),
                                     v["raw_query"].asString(), v["content_type"].asString(),
                                     v["body"].asString(), strings(v["query"]),
                                     strings(v["form"])});
    }
    return received_.size() >= count;
}

}  // namespace qvtest
