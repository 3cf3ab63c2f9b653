/*
 * Names the temporary copies that atomic saves write beside their target, and clears out those
 * whose process has gone. A save takes its name from tempPathFor; the cleanup later splits such
 * names again to learn which process made them. Both sides must agree on the spelling, so a change
 * to one needs the same change in the other.
 */
#include "services/TempFiles.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

#include "base/Log.h"

namespace eng {

namespace {

std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process of "<pid>.<n>", or 0 when the text is not of that form.
pid_t ownerOf(const std::string& tail) {
    auto dot = tail.find('.');
    // Both halves must be there: "4321.0" has its dot at 4 and goes on, while ".0" and "4321."
    // give 0.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= tail.size()) return 0;
    long long pid = 0;
    auto [p, ec] = std::from_chars(tail.data(), tail.data() + dot, pid);
    if (ec != std::errc() || p != tail.data() + dot || pid <= 0) return 0;
    unsigned long long n = 0;
    auto [q, ec2] = std::from_chars(tail.data() + dot + 1, tail.data() + tail.size(), n);
    if (ec2 != std::errc() || q != tail.data() + tail.size()) return 0;
    return static_cast<pid_t>(pid);
}

bool alive(pid_t pid) {
    // EPERM: it exists, it is only someone else's.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the substring below would be empty, which names no folder.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string tempPathFor(const std::string& path) {
    // The pid keeps processes apart and the atomic counter keeps one process's saves apart,
    // whatever the path or thread.
    static std::atomic<unsigned long> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

int removeLeftoverTempFiles(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = nameOf(path) + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string tail = name.substr(prefix.size());
        bool leftover = tail.empty();  // the fixed name of older builds
        if (!leftover && tail[0] == '.') {
            pid_t owner = ownerOf(tail.substr(1));
            // An owner of 0 means the tail was not understood, so the file stays.
            leftover = owner > 0 && owner != ::getpid() && !alive(owner);
        }
        if (!leftover) continue;
        const std::string full = folder + "/" + name;
        if (::unlink(full.c_str()) == 0) {
            log("removed %s left by an interrupted save", full.c_str());
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

}  // namespace eng
