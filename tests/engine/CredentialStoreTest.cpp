#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "base/Log.h"
#include "services/CredentialStore.h"
#include "services/FileUtils.h"

using namespace eng;

namespace {

const char* kSecret = "EAAB-secret-token-7f3a";

unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

void expectNoLineHolds(const LogCapture& cap, const std::string& secret) {
    for (const auto& line : cap.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// umask 0 for the test's length: the file must be private because it is
// created so, not because the process happens to mask group and other bits.
struct OpenUmask {
    OpenUmask() : old(::umask(0)) {}
    ~OpenUmask() { ::umask(old); }
    mode_t old;
};

}  // namespace

TEST(CredentialStore, FileIsPrivateAndSurvivesRestart) {
    qvtest::TempDir dir;
    OpenUmask open;
    LogCapture cap;
    std::string path = dir.file("credentials.json");
    {
        FileCredentialBackend store(path);
        EXPECT_FALSE(store.get("FB_TOKEN_ACCESS"));
        EXPECT_TRUE(store.set("FB_TOKEN_ACCESS", kSecret));
        EXPECT_TRUE(store.set("VK_USER_ID", "12345"));
        EXPECT_TRUE(store.set("VK_USER_ID", "777"));
        EXPECT_EQ(modeOf(path), 0600u);
    }
    {
        FileCredentialBackend again(path);
        EXPECT_EQ(again.get("FB_TOKEN_ACCESS"), kSecret);
        EXPECT_EQ(again.get("VK_USER_ID"), "777");
        EXPECT_TRUE(again.remove("VK_USER_ID"));
    }
    FileCredentialBackend third(path);
    EXPECT_FALSE(third.get("VK_USER_ID"));
    EXPECT_EQ(third.get("FB_TOKEN_ACCESS"), kSecret);
    EXPECT_EQ(modeOf(path), 0600u);

    // Only the file itself is left: no temp copies lying about with a token in them.
    std::vector<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        files.push_back(e.path().string());
    EXPECT_EQ(files, std::vector<std::string>{path});
    EXPECT_TRUE(cap.lines().empty());
}

// A file that cannot be read or understood may still hold every token the
// player has: it is moved aside, named in one line (without its contents),
// before anything new is written in its place.
TEST(CredentialStore, BadFilesAreMovedAsideBeforeAnythingIsWritten) {
    qvtest::TempDir dir;
    OpenUmask open;
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"broken JSON", std::string("{\"FB_TOKEN_ACCESS\": \"") + kSecret},
        {"not an object", std::string("[\"") + kSecret + "\"]"},
        {"non-string value", std::string("{\"A\": \"") + kSecret + "\", \"B\": 5}"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.file("credentials.json");
        std::filesystem::remove(path + ".broken");
        qvtest::writeFile(path, c.contents);
        ::chmod(path.c_str(), 0644);
        LogCapture cap;
        FileCredentialBackend store(path);
        EXPECT_FALSE(store.get("FB_TOKEN_ACCESS"));
        EXPECT_FALSE(store.get("A"));
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_NE(cap.lines()[0].find(path + ".broken"), std::string::npos) << cap.lines()[0];
        expectNoLineHolds(cap, kSecret);
        // Kept as it was, for the user alone; the store goes on with a fresh file.
        EXPECT_EQ(FileUtils::readFile(path + ".broken"), c.contents);
        EXPECT_EQ(modeOf(path + ".broken"), 0600u);
        EXPECT_TRUE(store.set("TW_USER_ID", "42"));
        EXPECT_EQ(FileCredentialBackend(path).get("TW_USER_ID"), "42");
        EXPECT_EQ(FileUtils::readFile(path + ".broken"), c.contents);
    }
}

// A file that is there but cannot be opened just now (here: no file
// descriptor left) is not "no credentials": its tokens survive the next save.
TEST(CredentialStore, AFileThatCannotBeOpenedKeepsItsTokens) {
    qvtest::TempDir dir;
    std::string path = dir.file("credentials.json");
    {
        FileCredentialBackend first(path);
        ASSERT_TRUE(first.set("FB_TOKEN_ACCESS", kSecret));
        ASSERT_TRUE(first.set("VK_USER_ID", "12345"));
    }
    const auto original = FileUtils::readFile(path);
    LogCapture cap;
    FileCredentialBackend store(path);
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    struct rlimit none = limit;
    none.rlim_cur = 0;  // every open fails with EMFILE
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const bool found = store.get("FB_TOKEN_ACCESS").has_value();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_FALSE(found);

    EXPECT_TRUE(store.set("TW_USER_ID", "42"));
    EXPECT_EQ(FileUtils::readFile(path + ".broken"), original) << "every token is still on disk";
    ASSERT_FALSE(cap.lines().empty());
    EXPECT_NE(cap.lines()[0].find(path), std::string::npos) << cap.lines()[0];
    expectNoLineHolds(cap, kSecret);
}

// Two bad files in a row: the second never replaces the first one set aside.
TEST(CredentialStore, AnEarlierBackupIsNeverOverwritten) {
    qvtest::TempDir dir;
    std::string path = dir.file("credentials.json");
    LogCapture cap;
    qvtest::writeFile(path, "first{");
    EXPECT_FALSE(FileCredentialBackend(path).get("A"));
    qvtest::writeFile(path, "second{");
    EXPECT_FALSE(FileCredentialBackend(path).get("A"));
    EXPECT_EQ(FileUtils::readFile(path + ".broken"), "first{");
    EXPECT_EQ(FileUtils::readFile(path + ".broken-2"), "second{");
}

TEST(CredentialStore, ReadableByOthersIsRewrittenPrivate) {
    qvtest::TempDir dir;
    OpenUmask open;
    std::string path = dir.file("credentials.json");
    qvtest::writeFile(path, std::string("{\"TW_TOKEN_ACCESS\": \"") + kSecret + "\"}");
    ::chmod(path.c_str(), 0644);
    LogCapture cap;
    FileCredentialBackend store(path);
    EXPECT_EQ(store.get("TW_TOKEN_ACCESS"), kSecret);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(FileCredentialBackend(path).get("TW_TOKEN_ACCESS"), kSecret);
    EXPECT_EQ(cap.lines().size(), 1u);
    expectNoLineHolds(cap, kSecret);
}

TEST(CredentialStore, FailedWriteKeepsWhatWasStored) {
    qvtest::TempDir dir;
    std::string path = dir.file("gone/credentials.json");  // its folder does not exist
    LogCapture cap;
    FileCredentialBackend store(path);
    EXPECT_FALSE(store.set("FB_TOKEN_ACCESS", kSecret));
    EXPECT_FALSE(store.get("FB_TOKEN_ACCESS"));  // memory does not claim what the disk lacks
    EXPECT_TRUE(cap.contains("gone/credentials.json"));
    expectNoLineHolds(cap, kSecret);
}

TEST(CredentialStore, InstanceUsesTheChosenBackend) {
    qvtest::TempDir dir;
    auto& store = CredentialStore::getInstance();
    store.useFileBackend(dir.file("c.json"));
    EXPECT_TRUE(store.set("VK_TOKEN_ACCESS", kSecret));
    EXPECT_EQ(FileCredentialBackend(dir.file("c.json")).get("VK_TOKEN_ACCESS"), kSecret);

    store.useMemoryBackend();
    EXPECT_FALSE(store.get("VK_TOKEN_ACCESS"));
    EXPECT_TRUE(store.set("VK_TOKEN_ACCESS", "mem"));
    EXPECT_EQ(store.get("VK_TOKEN_ACCESS"), "mem");
    EXPECT_TRUE(store.remove("VK_TOKEN_ACCESS"));
    EXPECT_FALSE(store.get("VK_TOKEN_ACCESS"));
}
