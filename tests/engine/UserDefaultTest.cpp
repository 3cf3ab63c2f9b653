/*
 * Checks the settings store against real files: values and their types survive a reopen, a restart
 * and a killed process, and unusable files are backed up before being replaced. Each test points
 * the shared store at settings.json in its own temporary folder. store() opens the store on first
 * use, and reopen() purges it, which saves pending changes and makes the next store() read the
 * file again. Where a real process end matters, a helper program is run on the same file. A new
 * file path applies only after a purge, so the two calls go together.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/Log.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// An unreadable file gives a marker text instead of an error, so a comparison fails with something
// to read in the message.
std::string readBytes(const std::string& path) {
    auto data = FileUtils::readFile(path);
    return data ? *data : std::string("<missing>");
}

// Files beside the settings file whose names start with `prefix`, in name order.
std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().string());
    // A directory is listed in no fixed order, so the names are sorted to make indexing into the
    // result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Backups made beside the settings file, in name order.
std::vector<std::string> backupsIn(const std::string& dir) {
    return filesIn(dir, "settings.json.corrupt-");
}

using qvtest::ChildResult;

// Runs the settings helper program with the given arguments.
ChildResult runChild(const std::vector<std::string>& args) {
    return qvtest::runChild(QV_TEST_CHILD, args);
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store still open from earlier would keep its old path, so it is closed before the path
        // is set.
        UserDefault::purgeSharedUserDefault();
        path_ = dir_.file("settings.json");
        UserDefault::setFilePath(path_);
    }
    void TearDown() override {
        // Purging saves pending changes, so it is done while the path still points into the
        // temporary folder. The folder itself is a member and goes only after this function.
        UserDefault::purgeSharedUserDefault();
        UserDefault::setFilePath("");
    }
    static UserDefault& store() { return UserDefault::getInstance(); }
    // If the save fails, the values stay in memory and the next store() still has them;
    // AFailedFlushKeepsTheValuesAndTheOldFile relies on this.
    static void reopen() { UserDefault::purgeSharedUserDefault(); }

    qvtest::TempDir dir_;
    std::string path_;
};

TEST_F(UserDefaultTest, EveryTypeSurvivesAReopenExactly) {
    // Letters outside ASCII, quotes, a newline, a tab and a backslash: characters a JSON writer
    // has to escape or encode properly.
    const std::string text = "Ёлка \"quoted\"\nsecond line\t\\";
    {
        UserDefault& s = store();
        s.setBoolForKey("sound_on", true);
        s.setBoolForKey("music_on", false);
        s.setIntegerForKey("record_0", std::numeric_limits<int32_t>::max());
        s.setIntegerForKey("record_1", std::numeric_limits<int32_t>::min());
        s.setFloatForKey("SoundVolume", 0.1f);
        s.setDoubleForKey("pi", 3.141592653589793);
        s.setDoubleForKey("whole", 3.0);
        s.setDoubleForKey("huge", 1e300);
        // JSON has no number for infinity, so the store needs some form of its own that reads back
        // as infinite.
        s.setDoubleForKey("inf", std::numeric_limits<double>::infinity());
        s.setStringForKey("name", text);
        s.setStringForKey("key with \"quotes\" and spaces", "x");
        ASSERT_TRUE(s.flush());
    }
    reopen();
    // Taken afresh, because the reference from the block above belongs to the store that was
    // purged.
    UserDefault& s = store();
    EXPECT_EQ(s.getStringForKey("sound_on"), "true");  // still a bool, not 1
    EXPECT_EQ(s.getStringForKey("music_on"), "false");
    EXPECT_EQ(s.getIntegerForKey("record_0"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.getIntegerForKey("record_1"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.getFloatForKey("SoundVolume"), 0.1f);
    // The shortest text for the float is expected, not the digits of 0.1f widened to a double,
    // 0.10000000149...
    EXPECT_EQ(s.getStringForKey("SoundVolume"), "0.1");
    EXPECT_EQ(s.getDoubleForKey("pi"), 3.141592653589793);
    EXPECT_EQ(s.getDoubleForKey("whole"), 3.0);
    EXPECT_EQ(s.getIntegerForKey("whole"), 3);
    EXPECT_EQ(s.getDoubleForKey("huge"), 1e300);
    EXPECT_TRUE(std::isinf(s.getDoubleForKey("inf")));
    EXPECT_EQ(s.getStringForKey("name"), text);
    EXPECT_EQ(s.getStringForKey("key with \"quotes\" and spaces"), "x");

    // Readable by a person, and carries its format version.
    const std::string bytes = readBytes(path_);
    EXPECT_NE(bytes.find("\"version\" : 1"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\"record_0\" : 2147483647"), std::string::npos) << bytes;
}

TEST_F(UserDefaultTest, MissingKeysGiveTheCallersDefault) {
    UserDefault& s = store();
    EXPECT_FALSE(s.hasKey("coins"));
    EXPECT_EQ(s.getBoolForKey("coins"), false);
    EXPECT_EQ(s.getBoolForKey("coins", true), true);
    EXPECT_EQ(s.getIntegerForKey("IS_FIRST_START", 1), 1);
    EXPECT_EQ(s.getFloatForKey("v", 0.5f), 0.5f);
    EXPECT_EQ(s.getDoubleForKey("v", -2.25), -2.25);
    EXPECT_EQ(s.getStringForKey("v", "none"), "none");
    EXPECT_EQ(s.getStringForKey("v"), "");

    s.setIntegerForKey("coins", 3);
    s.deleteValueForKey("coins");
    EXPECT_FALSE(s.hasKey("coins"));
    s.setIntegerForKey("kept", 1);
    s.setIntegerForKey("gone", 2);
    ASSERT_TRUE(s.flush());
    // Deleted after the flush, so the file still holds "gone" at this point. Only the save made by
    // purging can remove it.
    s.deleteValueForKey("gone");
    reopen();
    EXPECT_TRUE(store().hasKey("kept"));
    EXPECT_FALSE(store().hasKey("gone"));  // purge saved the deletion
}

TEST_F(UserDefaultTest, ReadingAnotherTypeConverts) {
    // What the key "k" has to read as through each getter after `set` has stored it as one type.
    struct Case {
        const char* what;
        std::function<void(UserDefault&)> set;
        bool asBool;
        int32_t asInt;
        double asDouble;
        std::string asString;
    };
    // Defaults that no conversion produces, so a fallback shows.
    const bool kBool = true;
    const int32_t kInt = -77;
    const double kDouble = -7.5;
    // Reals are cut towards zero (-3.9 reads as -3) and held at the integer limits (1e20 reads as
    // 2147483647). Text converts only when all of it does: "12abc" gives the caller's defaults,
    // not 12.
    const Case cases[] = {
        {"int", [](UserDefault& s) { s.setIntegerForKey("k", 5); }, true, 5, 5.0, "5"},
        {"zero int", [](UserDefault& s) { s.setIntegerForKey("k", 0); }, false, 0, 0.0, "0"},
        {"bool", [](UserDefault& s) { s.setBoolForKey("k", true); }, true, 1, 1.0, "true"},
        {"real", [](UserDefault& s) { s.setDoubleForKey("k", -3.9); }, true, -3, -3.9, "-3.9"},
        {"real beyond int", [](UserDefault& s) { s.setDoubleForKey("k", 1e20); }, true, 2147483647,
         1e20, "1e+20"},
        {"real below int", [](UserDefault& s) { s.setDoubleForKey("k", -1e20); }, true,
         -2147483647 - 1, -1e20, "-1e+20"},
        {"float", [](UserDefault& s) { s.setFloatForKey("k", 0.75f); }, true, 0, 0.75, "0.75"},
        {"whole text", [](UserDefault& s) { s.setStringForKey("k", "-2147483648"); }, true,
         -2147483647 - 1, -2147483648.0, "-2147483648"},
        {"real text", [](UserDefault& s) { s.setStringForKey("k", "2.5"); }, true, 2, 2.5, "2.5"},
        {"true text", [](UserDefault& s) { s.setStringForKey("k", "false"); }, false, 0, 0.0,
         "false"},
        {"other text", [](UserDefault& s) { s.setStringForKey("k", "12abc"); }, kBool, kInt,
         kDouble, "12abc"},
        {"empty text", [](UserDefault& s) { s.setStringForKey("k", ""); }, kBool, kInt, kDouble,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefault& s = store();
        c.set(s);
        EXPECT_EQ(s.getBoolForKey("k", kBool), c.asBool);
        EXPECT_EQ(s.getIntegerForKey("k", kInt), c.asInt);
        EXPECT_EQ(s.getDoubleForKey("k", kDouble), c.asDouble);
        EXPECT_EQ(s.getFloatForKey("k", static_cast<float>(kDouble)),
                  static_cast<float>(c.asDouble));
        EXPECT_EQ(s.getStringForKey("k", "default"), c.asString);
        // All rows share one store and one key, so the key is cleared to keep a value from
        // reaching the next row.
        s.deleteValueForKey("k");
    }
}

TEST_F(UserDefaultTest, PurgeSavesPendingChangesAndReopens) {
    store().setIntegerForKey("coins", 40);
    store().setStringForKey("STAGE_RECORD_3", "1200");
    reopen();  // no flush before it
    EXPECT_EQ(store().getIntegerForKey("coins"), 40);
    // Stored as the text "1200" and read here as a number.
    EXPECT_EQ(store().getIntegerForKey("STAGE_RECORD_3"), 1200);

    // A path set later applies once the store is purged.
    const std::string other = dir_.file("other.json");
    // The open store keeps its old path, so reopen() saves to the old file before the new one is
    // opened, and "coins" doesn't carry over.
    UserDefault::setFilePath(other);
    EXPECT_EQ(store().filePath(), path_);
    reopen();
    EXPECT_EQ(store().filePath(), other);
    EXPECT_FALSE(store().hasKey("coins"));
}

TEST_F(UserDefaultTest, DefaultFileIsInTheDataFolder) {
    const std::string previous = FileUtils::getInstance().getWritablePath();
    FileUtils::getInstance().setWritablePath(dir_.path());
    UserDefault::setFilePath("");
    // Only the path is worked out here; the store is not opened, so nothing is written to this
    // folder.
    EXPECT_EQ(UserDefault::defaultFilePath(), dir_.path() + "/settings.json");
    // FileUtils is shared, so the earlier folder is put back for the tests that follow.
    FileUtils::getInstance().setWritablePath(previous);
}

TEST_F(UserDefaultTest, ValuesSurviveARealRestart) {
    ChildResult w =
        runChild({path_, "write", "STAGE_RECORD_3", "1200", "name", "Zoë", "coins", "-5"});
    ASSERT_EQ(w.exitCode, 0);
    ChildResult r = runChild({path_, "read", "STAGE_RECORD_3", "name", "coins", "absent"});
    ASSERT_EQ(r.exitCode, 0);
    // The helper prints key=value for a key that is present and the bare key for one that is not.
    EXPECT_EQ(r.out, "STAGE_RECORD_3=1200\nname=Zoë\ncoins=-5\nabsent\n");
    // The first use of the store in this process, so the value comes from the file the helper
    // wrote.
    EXPECT_EQ(store().getIntegerForKey("STAGE_RECORD_3"), 1200);

    // A normal exit without a flush still saves what was set.
    ASSERT_EQ(runChild({path_, "write-unflushed", "coins", "9"}).exitCode, 0);
    EXPECT_EQ(runChild({path_, "read", "coins"}).out, "coins=9\n");
}

TEST_F(UserDefaultTest, ACrashDuringASaveLeavesAWholeFile) {
    struct Case {
        const char* stage;
        const char* expected;  // what a restart reads
    };
    // The two stages lie on either side of the rename. Killed before it, a restart reads the old
    // values; killed after it, the new ones. Neither may give a mixture such as coins=2 with
    // name=old.
    const Case cases[] = {
        {"TempWritten", "coins=1\nname=old\n"},
        {"Renamed", "coins=2\nname=new\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        // Each round starts without a settings file, so the second doesn't build on what the first
        // left.
        fs::remove(path_);
        ASSERT_EQ(runChild({path_, "write", "coins", "1", "name", "old"}).exitCode, 0);
        const std::string before = readBytes(path_);

        ChildResult crash = runChild({path_, "crash-at", c.stage, "coins", "2", "name", "new"});
        // SIGKILL can't be caught and runs no exit handlers, so the save made on a normal exit
        // can't hide an unfinished one.
        ASSERT_EQ(crash.signal, SIGKILL) << "exit code " << crash.exitCode;
        if (std::string(c.stage) == "TempWritten") {
            EXPECT_EQ(readBytes(path_), before);  // untouched, not torn
            EXPECT_EQ(filesIn(dir_.path(), "settings.json.tmp.").size(), 1u);
        }

        // This read is also the load that clears the leftover, so the checks below have to come
        // after it.
        EXPECT_EQ(runChild({path_, "read", "coins", "name"}).out, c.expected);
        // The leftover of the killed process is removed at load.
        EXPECT_TRUE(filesIn(dir_.path(), "settings.json.tmp").empty());
        EXPECT_TRUE(backupsIn(dir_.path()).empty());
    }
}

TEST_F(UserDefaultTest, AnUnusableFileIsBackedUpAndReplacedByDefaults) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The garbage row passes its length, 14, because the zero byte inside would otherwise end the
    // text after four bytes. Several rows hold a readable "coins" of 12, which must still not be
    // used.
    const Case cases[] = {
        {"garbage", std::string("\x89PNG\0\xff garbage", 14)},
        {"truncated", "{\n  \"version\" : 1,\n  \"values\" : {\n    \"coins\" : 12"},
        {"empty", ""},
        {"array at the top", "[1, 2, 3]"},
        {"no version", "{\"values\": {\"coins\": 12}}"},
        {"version as text", "{\"version\": \"1\", \"values\": {\"coins\": 12}}"},
        {"unknown version", "{\"version\": 7, \"values\": {\"coins\": 12}}"},
        {"values not an object", "{\"version\": 1, \"values\": [12]}"},
        {"trailing junk", "{\"version\": 1, \"values\": {\"coins\": 12}} x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the backup of the previous round, so that exactly one is expected below.
        for (const auto& b : backupsIn(dir_.path())) fs::remove(b);
        qvtest::writeFile(path_, c.bytes);

        // Opening the store is what logs the line, so the capture has to start before the first
        // store() call.
        LogCapture log;
        // The caller's 5 comes back, not the 12 that some of the files contain: a file that fails
        // as a whole gives none of its values.
        EXPECT_EQ(store().getIntegerForKey("coins", 5), 5);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path_), std::string::npos) << log.lines()[0];
        auto backups = backupsIn(dir_.path());
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_NE(log.lines()[0].find(backups[0]), std::string::npos) << log.lines()[0];
        EXPECT_EQ(readBytes(backups[0]), c.bytes);

        store().setIntegerForKey("coins", 9);
        ASSERT_TRUE(store().flush());
        reopen();
        EXPECT_EQ(store().getIntegerForKey("coins"), 9);  // a good file now
        EXPECT_EQ(log.lines().size(), 1u);
        // Saving and loading the new file must leave the backup as it was.
        EXPECT_EQ(readBytes(backups[0]), c.bytes);
        // Closes the store, so the next round reads the file it writes instead of the values in
        // memory.
        reopen();
    }
}

// An array is not a kind of value the store keeps, so that entry alone is dropped. The whole file
// is still backed up, since the next save would lose the entry for good.
TEST_F(UserDefaultTest, ABadEntryKeepsTheOthersAndTheOriginal) {
    const std::string bytes =
        "{\"version\": 1, \"values\": {\"coins\": 12, \"odd\": [1], \"name\": \"x\"}}";
    qvtest::writeFile(path_, bytes);
    LogCapture log;
    EXPECT_EQ(store().getIntegerForKey("coins"), 12);
    EXPECT_EQ(store().getStringForKey("name"), "x");
    EXPECT_FALSE(store().hasKey("odd"));
    ASSERT_EQ(log.lines().size(), 1u);
    auto backups = backupsIn(dir_.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(readBytes(backups[0]), bytes);
}

TEST_F(UserDefaultTest, ALaterBadFileNeverOverwritesAnEarlierBackup) {
    qvtest::writeFile(path_, "first");
    // Purging may write the settings file, so the second bad file is written only after it.
    store();
    reopen();
    qvtest::writeFile(path_, "second");
    store();
    auto backups = backupsIn(dir_.path());
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> contents{readBytes(backups[0]), readBytes(backups[1])};
    // Sorted by content, so the test doesn't depend on which backup's name comes first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UserDefaultTest, AFileThatCannotBeReadIsMovedAside) {
    // The folder sits where the file belongs. Only once it has been moved aside, as the single
    // backup, can the flush below create a regular file there.
    fs::create_directory(path_);  // reading a folder fails
    LogCapture log;
    EXPECT_FALSE(store().hasKey("coins"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(backupsIn(dir_.path()).size(), 1u);
    store().setIntegerForKey("coins", 1);
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheValuesAndTheOldFile) {
    // Permission bits do not stop root, so the save is blocked by a folder
    // where its lock file has to go.
    store().setIntegerForKey("coins", 1);
    // A good first save gives the failed one something it must leave untouched.
    ASSERT_TRUE(store().flush());
    const std::string before = readBytes(path_);
    fs::remove(path_ + ".lock");
    fs::create_directory(path_ + ".lock");

    store().setIntegerForKey("coins", 2);
    {
        LogCapture log;
        EXPECT_FALSE(store().flush());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path_), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(readBytes(path_), before);
    EXPECT_EQ(store().getIntegerForKey("coins"), 2);

    // Purging cannot save either, so the unsaved value stays in memory.
    {
        // Catches whatever the failed save logs; the number of lines is not checked here.
        LogCapture log;
        reopen();
        EXPECT_EQ(store().getIntegerForKey("coins"), 2);
    }

    fs::remove(path_ + ".lock");
    // With the way free again, the value 2 is written without being set a second time, so the
    // failed saves must have left it marked as unsaved.
    EXPECT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getIntegerForKey("coins"), 2);
}

TEST_F(UserDefaultTest, AFolderThatIsAFileFailsTheFlushUntilItIsFixed) {
    const std::string blocker = dir_.file("blocker");
    qvtest::writeFile(blocker, "not a folder");
    // The parent of this path is a regular file, so the settings file can neither exist nor be
    // created there.
    UserDefault::setFilePath(blocker + "/settings.json");
    reopen();
    {
        LogCapture log;
        EXPECT_FALSE(store().hasKey("coins"));  // nothing to read is a fresh start
        EXPECT_TRUE(log.lines().empty());
        store().setIntegerForKey("coins", 7);
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(store().getIntegerForKey("coins"), 7);

    // A real folder takes the place of the file, and the same store can then save the 7 it kept in
    // memory.
    fs::remove(blocker);
    fs::create_directory(blocker);
    EXPECT_TRUE(store().flush());
    reopen();
    EXPECT_EQ(store().getIntegerForKey("coins"), 7);
}

TEST_F(UserDefaultTest, AFreshInstallStartsQuietly) {
    LogCapture log;
    EXPECT_FALSE(store().hasKey("coins"));
    // Flushing with nothing set has to succeed as well, and without a log line or a backup.
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(backupsIn(dir_.path()).empty());
}

}  // namespace
