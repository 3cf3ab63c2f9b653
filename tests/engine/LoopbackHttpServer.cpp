/*
 * Runs a small HTTP server on one thread of its own. The constructor binds and listens before it
 * starts the thread, so clients can connect as soon as it returns. serve() accepts connections one
 * at a time, and handle() reads a request, records it, wakes waiting tests and then answers by
 * mode. Tests and the server thread share received_ under the mutex and stop_ as an atomic, while
 * held_ is touched by the server thread alone.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace qvtest {

namespace {
// Counted from the start of serve(); a test that runs longer finds the port closed.
constexpr auto kLifetime = std::chrono::seconds(10);
// Once this many have been accepted, serve() takes no more but keeps its sockets open until it is
// stopped or its lifetime ends.
constexpr int kMaxConnections = 32;

// The socket is bound but not yet listening, and the caller has to close it.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("bind failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Appends what has arrived; false after two seconds of silence or at the end.
bool readSome(int fd, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
}

void writeAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, so the loop goes on from there. MSG_NOSIGNAL makes
        // writing to a connection the client has closed return an error; without it SIGPIPE could
        // end the test process.
        ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}
}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Mode mode, int status, std::string body)
    : mode_(mode), status_(status), body_(std::move(body)) {
    listenFd_ = bindLoopback(port_);
    ::listen(listenFd_, 16);
    thread_ = std::thread(&LoopbackHttpServer::serve, this);
}

// An idle thread notices stop_ within about 20 ms, but a request being read is finished first, and
// there a quiet client can hold up the join for two seconds.
LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    thread_.join();
}

std::string LoopbackHttpServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

int LoopbackHttpServer::closedPort() {
    int port = 0;
    int fd = bindLoopback(port);
    ::close(fd);
    return port;
}

// Requests read before the call count too, and more than count is also a success. False means that
// the time ran out.
bool LoopbackHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::vector<LoopbackHttpServer::Received> LoopbackHttpServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void LoopbackHttpServer::serve() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    int connections = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline && connections < kMaxConnections) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short wait lets the loop look at stop_ and the deadline while nobody connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        ++connections;
        handle(fd);
    }
    // A silent server keeps its connections open until here.
    while (!stop_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int fd : held_) ::close(fd);
    ::close(listenFd_);
}

// Takes over fd: it is either closed here or moved to held_ for serve() to close.
void LoopbackHttpServer::handle(int fd) {
    std::string raw;
    size_t headerEnd;
    while ((headerEnd = raw.find("\r\n\r\n")) == std::string::npos)
        if (!readSome(fd, raw)) return (void)::close(fd);
    Received r;
    const std::string head = raw.substr(0, headerEnd);
    // In "GET /b HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters and
    // the target the 6 - 3 - 1 = 2 characters after the first space.
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    r.method = head.substr(0, sp1);
    r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    // Stays 0 without a length header, so such a request is not waited on for a body.
    size_t length = 0;
    for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"})
        if (size_t at = head.find(name); at != std::string::npos)
            length =
                std::strtoul(head.c_str() + at + std::char_traits<char>::length(name), nullptr, 10);
    // The 4 skips the blank line. Part of the body may already have arrived together with the
    // head.
    r.body = raw.substr(headerEnd + 4);
    while (r.body.size() < length)
        if (!readSome(fd, r.body)) break;
    {
        // Recorded before anything is answered, so a test that has its answer also finds the
        // request in the list.
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(r);
    }
    arrived_.notify_all();

    switch (mode_) {
        case Mode::Silent:
            held_.push_back(fd);
            return;
        case Mode::Redirect:
            writeAll(fd,
                     "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\nConnection: "
                     "close\r\n\r\n");
            break;
        case Mode::Raw:
            writeAll(fd, body_);
            break;
        case Mode::Answer:
            writeAll(fd, "HTTP/1.1 " + std::to_string(status_) +
                             " Whatever\r\nContent-Type: text/plain\r\n" +
                             "Content-Length: " + std::to_string(body_.size()) +
                             "\r\nConnection: close\r\n\r\n" + body_);
            break;
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace qvtest
