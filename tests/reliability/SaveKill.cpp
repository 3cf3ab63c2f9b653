// Kills a game's stores in the middle of their saves, and races two of them
// on one data folder.
//
//   save-kill --store settings|credentials|game-service [--kills N] [--writers W]
//             [--race SAVES] [--seed N]
//
// --kills N: N times, W processes start saving generation after generation
// into the same folder and are killed (SIGKILL) at a random moment; after each
// kill the file must hold one complete generation (with one writer, never an
// older one than before), and once the store has been opened again no
// temporary file of a killed save may be left.
// --race SAVES: two processes save SAVES generations each at once while this
// one keeps reading the file: every save must succeed and every read must find
// one complete generation.
// Exit code 0 when all held, 1 on the first fault (named on one line).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "StoreStates.h"
#include "base/Log.h"

namespace fs = std::filesystem;
using qvrel::Store;

namespace {

int fail(const char* format, const std::string& detail) {
    std::fprintf(stderr, "save-kill: ");
    std::fprintf(stderr, format, detail.c_str());
    std::fputc('\n', stderr);
    return 1;
}

pid_t startSaver(Store store, const std::string& folder, long saves) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // What the stores log (a removed leftover) is expected here.
        eng::setLogSink([](const std::string&) {});
        ::_exit(qvrel::saveGenerations(store, folder, saves) ? 0 : 1);
    }
    return pid;
}

// 0 when it exited 0; its exit code, or 128 + its signal, otherwise.
int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string storeName;
    long kills = 0, writers = 1, race = 0;
    unsigned seed = static_cast<unsigned>(::getpid());
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--store")
            storeName = argv[i + 1];
        else if (a == "--kills")
            kills = std::atol(argv[i + 1]);
        else if (a == "--writers")
            writers = std::atol(argv[i + 1]);
        else if (a == "--race")
            race = std::atol(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::atol(argv[i + 1]));
    }
    auto store = qvrel::storeNamed(storeName);
    if (!store || (kills <= 0 && race <= 0) || writers < 1 || writers > 8) {
        std::fprintf(stderr,
                     "usage: save-kill --store settings|credentials|game-service [--kills N] "
                     "[--writers W] [--race SAVES] [--seed N]\n");
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "qv-save-kill-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return fail("cannot make a folder: %s", std::strerror(errno));
    const std::string folder = pattern;
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup{folder};

    // The first generation is saved whole before anything is killed.
    if (reap(startSaver(*store, folder, 1)) != 0) return fail("the first save failed%s", "");
    std::string why;
    long last = qvrel::generationOnDisk(*store, folder, &why).value_or(-1);
    if (last != 1) return fail("the first save left %s", why);

    if (race > 0) {
        pid_t a = startSaver(*store, folder, race), b = startSaver(*store, folder, race);
        long reads = 0;
        int running = 2, rcA = -1, rcB = -1;
        while (running > 0) {
            if (!qvrel::generationOnDisk(*store, folder, &why))
                return fail("a read during two saving games found %s", why);
            ++reads;
            int status = 0;
            for (pid_t* p : {&a, &b}) {
                if (*p > 0 && ::waitpid(*p, &status, WNOHANG) == *p) {
                    (p == &a ? rcA : rcB) = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                    *p = 0;
                    --running;
                }
            }
        }
        if (rcA != 0 || rcB != 0)
            return fail("%s", "a save failed while two games saved to one folder");
        std::string final;
        auto g = qvrel::generationOnDisk(*store, folder, &final);
        if (!g) return fail("after two games saved the file holds %s", final);
        std::printf(
            "save-kill: %s: two games saved %ld generations each, %ld reads between "
            "found whole files, generation %ld on disk\n",
            storeName.c_str(), race, reads, *g);
        return 0;
    }

    std::mt19937 random(seed);
    // Most kills land within the first saves, some after a few dozen.
    std::uniform_int_distribution<int> delayUs(0, 12000);
    long first = last;
    for (long k = 0; k < kills; ++k) {
        std::vector<pid_t> savers;
        for (long w = 0; w < writers; ++w) savers.push_back(startSaver(*store, folder, 0));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        for (pid_t p : savers) ::kill(p, SIGKILL);
        for (pid_t p : savers) {
            int rc = reap(p);
            if (rc != 128 + SIGKILL)
                return fail("a saver ended by itself (%s) before it was killed",
                            std::to_string(rc));
        }
        auto g = qvrel::generationOnDisk(*store, folder, &why);
        if (!g) return fail("after a kill the file holds %s", why);
        if (writers == 1 && *g < last)
            return fail("after a kill the file went back to an older generation (%s)",
                        std::to_string(*g) + " < " + std::to_string(last));
        last = *g;
    }
    // Opening the store again removes every copy the killed saves left.
    if (reap(startSaver(*store, folder, 1)) != 0) return fail("the last save failed%s", "");
    if (int left = qvrel::tempFilesIn(*store, folder); left != 0)
        return fail("temporary files left after a reopen: %s", std::to_string(left));
    auto g = qvrel::generationOnDisk(*store, folder, &why);
    if (!g) return fail("at the end the file holds %s", why);
    std::printf(
        "save-kill: %s, %ld writer%s: %ld kills survived, generation %ld to %ld on disk, "
        "no temporary file left\n",
        storeName.c_str(), writers, writers == 1 ? "" : "s", kills, first, *g);
    return 0;
}
