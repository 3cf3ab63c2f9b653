/*
 * Checks the desktop backend against a fresh temporary directory in each test: the store of
 * achievements and scores, the analytics log, opening links, the clock and sign-in. A second
 * backend opened on the same directory plays the part of a restart, so what it reads must have
 * come from disk. The clock and the launcher are replaced by lambdas to make results exact and
 * keep a browser from opening; one test alone starts real processes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "DesktopPlatformBackend.h"
#include "PlatformWrapper.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "services/CredentialStore.h"
#include "services/FileUtils.h"

namespace {

// Takes calendar numbers and turns them into tm's own: years count from 1900 and months from 0, so
// 1 March 2024 is stored as year 124, month 2. The weekday and day of the year stay 0, so code
// under test cannot rely on them with this clock.
std::tm at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// A file that cannot be read gives a visible marker, so a failed comparison tells a missing file
// from an empty one.
std::string read(const std::string& path) {
    return eng::FileUtils::readFile(path).value_or("<missing>");
}

}  // namespace

TEST(DesktopPlatformBackend, AchievementsAndBestScoresSurviveRestart) {
    qvtest::TempDir dir;
    {
        // The inner scope destroys this backend before the next one opens the directory.
        DesktopPlatformBackend b(dir.path());
        b.submitAchievement(40, "ACH_BONUS_USER");
        b.submitAchievement(30, "ACH_BONUS_USER");  // progress never goes back
        // Values above 100 are kept as given, not cut to 100.
        b.submitAchievement(120, "ACH_GAMES_FINISHED");
        b.submitScore(500, "LB_MOVES_0");
        b.submitScore(300, "LB_MOVES_0");
        // A first score counts even below zero, so an absent score must not be treated as 0;
        // LB_STAGE_4 below has no value at all.
        b.submitScore(-7, "LB_STAGE_3");
    }
    DesktopPlatformBackend again(dir.path());
    EXPECT_EQ(again.achievementValue("ACH_BONUS_USER"), 40);
    EXPECT_EQ(again.achievementValue("ACH_GAMES_FINISHED"), 120);
    EXPECT_EQ(again.bestScore("LB_MOVES_0"), 500);
    EXPECT_EQ(again.bestScore("LB_STAGE_3"), -7);
    EXPECT_FALSE(again.bestScore("LB_STAGE_4"));
    again.submitScore(900, "LB_MOVES_0");
    // The earlier backend is still alive here, so the score must have been written when it was
    // submitted, not on destruction.
    EXPECT_EQ(DesktopPlatformBackend(dir.path()).bestScore("LB_MOVES_0"), 900);
}

TEST(DesktopPlatformBackend, BrokenStoreIsSetAsideNotOverwritten) {
    qvtest::TempDir dir;
    struct Case {
        const char* what;
        const char* contents;
    } cases[] = {
        {"not JSON", "{\"achievements\": {\"A\": 4"},
        {"wrong kind", "{\"achievements\": [1, 2]}"},
        {"text value", "{\"scores\": {\"LB\": \"many\"}}"},
    };
    // The directory is shared by the cases, so from the second one on a ".broken" file is already
    // there and has to be replaced for the contents check to hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.file(DesktopPlatformBackend::kStoreFile);
        qvtest::writeFile(path, c.contents);
        // Capturing starts before the constructor, because the store is read and the complaint
        // logged there.
        eng::LogCapture cap;
        DesktopPlatformBackend b(dir.path());
        EXPECT_FALSE(b.achievementValue("A"));
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains(path));
        EXPECT_EQ(read(path + ".broken"), c.contents);
        // With the broken file out of the way, the backend starts an empty store that saves and
        // loads as usual.
        b.submitAchievement(10, "A");
        EXPECT_EQ(DesktopPlatformBackend(dir.path()).achievementValue("A"), 10);
        std::filesystem::remove(path);
    }
}

TEST(DesktopPlatformBackend, AnalyticsEventsAreAppendedToTheLog) {
    qvtest::TempDir dir;
    DesktopPlatformBackend b(dir.path());
    // A fixed clock makes the time stamps in the log predictable to the second.
    b.setClock([] { return at(2024, 3, 1, 9, 5, 7); });
    EventParameter points{"points", "1234"};
    b.logEvent("StartMainMode_3", nullptr, true);
    b.logEvent("EndStepMode_white", &points, false);
    b.endTimedEvent("StartMainMode_3", &points);
    DesktopPlatformBackend later(dir.path());  // a later run appends
    later.setClock([] { return at(2024, 3, 2, 23, 0, 0); });
    later.logEvent("ShowMainMenu", nullptr, false);
    // A line holds the time, the call and the event name, then key=value if a parameter was given
    // and "timed" if the event was started as timed.
    EXPECT_EQ(read(dir.file(DesktopPlatformBackend::kAnalyticsFile)),
              "2024-03-01 09:05:07 logEvent StartMainMode_3 timed\n"
              "2024-03-01 09:05:07 logEvent EndStepMode_white points=1234\n"
              "2024-03-01 09:05:07 endTimedEvent StartMainMode_3 points=1234\n"
              "2024-03-02 23:00:00 logEvent ShowMainMenu\n");
}

// Links pass by their scheme, http or https in either case of letters. An empty string has no
// scheme, and neither has "--help", which the opener could take for an option.
TEST(DesktopPlatformBackend, OnlyWebLinksAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://orvane.example/quorvel", true},
        {"HTTP://orvane.example", true},
        {"https://x.example/$(touch pwned);`id`", true},  // no shell: passed as one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://orvane.example", false},
        {"--help", false},
        {"", false},
    };
    qvtest::TempDir dir;
    DesktopPlatformBackend b(dir.path());
    std::vector<std::vector<std::string>> launched;
    // Stands in for starting a process: it keeps the argument list and reports success.
    b.setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    for (const auto& c : cases) {
        launched.clear();
        eng::LogCapture cap;
        b.openURL(c.url);
        if (c.opened) {
            // The link is one argument, unchanged, with its capitals and shell characters as they
            // were.
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}))
                << c.url;
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
            EXPECT_EQ(cap.lines().size(), 1u) << c.url;
        }
    }
}

// A real process, so a real (short) wait for it to have run.
TEST(DesktopPlatformBackend, SpawnDetachedPassesArgumentsWithoutAShell) {
    qvtest::TempDir dir;
    std::string script = dir.file("opener.sh");
    std::string out = dir.file("opened.txt");
    // The script prints each argument on its own line into a temporary file and then renames it.
    // The output name therefore appears only once the text is complete, and the wait below cannot
    // read half of it.
    qvtest::writeFile(
        script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" " + out + "\n");
    // A written file is not executable by itself; without this the spawn would fail.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ASSERT_TRUE(DesktopPlatformBackend::spawnDetached(
        {script, "https://a.example/?q=1&b=$(id)", "two words"}));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Waits up to 2 s, looking every 5 ms. If time runs out, read() gives "<missing>" and the
    // check below fails instead of hanging.
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // "$(id)" arrives as written and "two words" as one argument, which a shell would have
    // expanded and split.
    EXPECT_EQ(read(out), "https://a.example/?q=1&b=$(id)\ntwo words\n");

    eng::LogCapture cap;
    // A program that cannot be started is reported to the caller by the return value, and its name
    // is logged.
    EXPECT_FALSE(DesktopPlatformBackend::spawnDetached({"no-such-opener-program"}));
    EXPECT_TRUE(cap.contains("no-such-opener-program"));
}

// Night runs from 22:00 up to but not including 6:00. Days count from 1 January 1970 by the local
// date, so the day before is -1, and the number changes at midnight, not when night ends: 31
// December 2023 at 23:00 is 19722 and the next noon 19723. The cases at 29 February and 1 March
// check that a leap day is counted.
TEST(DesktopPlatformBackend, NightAndDayFollowTheLocalClock) {
    struct Case {
        std::tm when;
        bool night;
        int day;
    } cases[] = {
        {at(1970, 1, 1, 0), true, 0},           {at(1969, 12, 31, 23, 59), true, -1},
        {at(2024, 2, 29, 5, 59), true, 19782},  {at(2024, 2, 29, 6, 0), false, 19782},
        {at(2024, 3, 1, 21, 59), false, 19783}, {at(2024, 3, 1, 22, 0), true, 19783},
        {at(2023, 12, 31, 23, 0), true, 19722}, {at(2024, 1, 1, 12, 0), false, 19723},
    };
    qvtest::TempDir dir;
    DesktopPlatformBackend b(dir.path());
    for (const auto& c : cases) {
        // The lambda refers to the current case, so the clock is set anew in each pass.
        b.setClock([&] { return c.when; });
        EXPECT_EQ(b.isNight(), c.night)
            << c.when.tm_year << "-" << c.when.tm_mon << "-" << c.when.tm_mday;
        EXPECT_EQ(b.getCurrentDay(), c.day)
            << c.when.tm_year << "-" << c.when.tm_mon << "-" << c.when.tm_mday;
    }
}

TEST(DesktopPlatformBackend, SignedInOnlyWithAConfiguredToken) {
    auto& store = eng::CredentialStore::getInstance();
    // Keeps the tokens of this test in memory, away from any real credential store.
    store.useMemoryBackend();
    qvtest::TempDir dir;
    DesktopPlatformBackend b(dir.path());
    {
        eng::LogCapture cap;
        for (auto n : {SocialNetwork::Facebook, SocialNetwork::Vkontakte, SocialNetwork::Twitter,
                       SocialNetwork::GooglePlus}) {
            EXPECT_FALSE(b.isLoggedIn(n, false));
            // With true the call is an attempt to sign in, which fails here and logs a line; with
            // false it is only a question. Four networks thus give four lines.
            EXPECT_FALSE(b.isLoggedIn(n, true));
        }
        EXPECT_EQ(cap.lines().size(), 4u);  // one per attempted sign-in, none for the questions
    }
    store.set(PlatformWrapper::kFacebookTokenKey, "fb");
    store.set(PlatformWrapper::kVkontakteTokenKey,
              "vk");  // without a user id VKontakte cannot post
    // An empty token counts as no token.
    store.set(PlatformWrapper::kTwitterTokenKey, "");
    EXPECT_TRUE(b.isLoggedIn(SocialNetwork::Facebook, false));
    EXPECT_FALSE(b.isLoggedIn(SocialNetwork::Vkontakte, false));
    EXPECT_FALSE(b.isLoggedIn(SocialNetwork::Twitter, false));
    store.set(PlatformWrapper::kVkontakteUserIdKey, "17");
    // With both the token and the user id stored, an attempt to sign in succeeds too.
    EXPECT_TRUE(b.isLoggedIn(SocialNetwork::Vkontakte, true));
}
