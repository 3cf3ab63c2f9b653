// The copies that killed saves leave beside a store's file are removed when the
// store is opened; those of a game still running (on the same data folder)
// are its own and stay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "StoreStates.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "services/UserDefault.h"

namespace fs = std::filesystem;
using qvrel::Store;

namespace {

// A process id that was in use a moment ago and is free now.
pid_t deadPid() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Another process, alive while this object lives.
struct LiveProcess {
    LiveProcess() : pid(::fork()) {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~LiveProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid_t pid;
};

}  // namespace

TEST(LeftoverTempFiles, KilledSavesAreCleanedUpWhenAStoreOpens) {
    for (Store store : {Store::Settings, Store::Credentials, Store::GameService}) {
        qvtest::TempDir dir;
        const std::string file = qvrel::storeFile(store, dir.path());
        SCOPED_TRACE(file);
        LiveProcess other;
        const std::string dead = file + ".tmp." + std::to_string(deadPid()) + ".0";
        const std::string live = file + ".tmp." + std::to_string(other.pid) + ".4";
        const std::string unrelated = file + ".tmp.notes";
        for (const auto& f : {dead, live, unrelated}) qvtest::writeFile(f, "{\"half\": ");

        eng::LogCapture log;
        ASSERT_TRUE(qvrel::saveGenerations(store, dir.path(), 1));
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_TRUE(log.contains("removed " + dead + " left by an interrupted save"));
        EXPECT_TRUE(fs::exists(live));
        EXPECT_TRUE(fs::exists(unrelated));
        std::string why;
        EXPECT_EQ(qvrel::generationOnDisk(store, dir.path(), &why), 1) << why;
        eng::UserDefault::purgeSharedUserDefault();
        eng::UserDefault::setFilePath("");
    }
}
