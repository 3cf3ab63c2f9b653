/*
 * Gives tests a scratch folder, files on disk, answers drawn from the environment and a way to run
 * helper programs. QV_TEST_EMULATOR both selects the death-test style and supplies the leading
 * words of the command runChild starts. runChild collects the child's standard output through a
 * pipe until it closes, then reaps the child and reports an exit code or a signal.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qvtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp writes the real name over the X's in pattern, so path_ can only be taken afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

const char* deathTestStyle() {
    return std::getenv("QV_TEST_EMULATOR") ? "fast" : "threadsafe";
}

bool glRequired() {
    const char* v = std::getenv("QV_REQUIRE_GL");
    return v && std::string(v) == "1";
}

#ifdef QV_TEST_HAVE_GL
std::unique_ptr<eng::GLView> offscreenView(int width, int height) {
    eng::GLView::Options o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    return eng::GLView::create(o);
}
#endif

ChildResult runChild(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    if (const char* emulator = std::getenv("QV_TEST_EMULATOR")) {
        std::istringstream in(emulator);
        // Splits at white space only: "emu -L /sys" becomes three words, and quotes do not group.
        for (std::string w; in >> w;) words.push_back(w);
    }
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::string& path = words.front();
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged until the spawn.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    ChildResult result;
    int rc = posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds this write end open, the read loop below would never see end of file.
    close(fds[1]);
    EXPECT_EQ(rc, 0) << "cannot start " << path;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    if (rc != 0) return result;
    int status = 0;
    // Waiting before the pipe is drained could hang: a child with more output than the pipe holds
    // blocks in its write.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace qvtest
