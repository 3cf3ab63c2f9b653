/*
 * Drives PlatformWrapper's static calls against a backend that writes each request as a line of
 * text, then compares those lines with the expected ones. The fixture installs that backend before
 * each test and removes it afterwards, so the lines land in the fixture's own record. Canned login
 * answers flow the other way, from the record through the backend to the caller. Reports such as
 * facebookDidLogin are called directly, playing the platform's part, and their effect shows in a
 * Screen's counter and in the credential store. The last test does without the fixture and looks
 * at what the default backend leaves in a temporary folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "DesktopPlatformBackend.h"
#include "PlatformWrapper.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "services/CredentialStore.h"
#include "services/FileUtils.h"

namespace {

// Writes down what reaches the platform, one line a call.
struct Record {
    std::vector<std::string> calls;
    // Indexed by the SocialNetwork value. Login questions are answered with false until a test
    // sets an entry.
    bool answers[kSocialNetworkCount] = {};
};

const char* nameOf(SocialNetwork n) {
    static const char* names[] = {"Facebook", "Vkontakte", "Twitter", "GooglePlus"};
    // The table must follow the numeric order of SocialNetwork, so a network added or moved there
    // needs the same change here.
    return names[static_cast<int>(n)];
}

class RecordingBackend : public PlatformBackend {
public:
    explicit RecordingBackend(Record* r) : r_(r) {}
    void logEvent(const std::string& name, const EventParameter* p, bool timed) override {
        add("logEvent " + name + param(p) + (timed ? " timed" : ""));
    }
    void endTimedEvent(const std::string& name, const EventParameter* p) override {
        add("endTimedEvent " + name + param(p));
    }
    void submitAchievement(int v, const std::string& id) override {
        add("submitAchievement " + std::to_string(v) + " " + id);
    }
    void submitScore(int s, const std::string& id) override {
        add("submitScore " + std::to_string(s) + " " + id);
    }
    void showLeaderboard(const std::string& id) override { add("showLeaderboard " + id); }
    void showAchievements() override { add("showAchievements"); }
    // The flag becomes a trailing word, so both of its values can be told apart in the record; the
    // result is the canned answer for that network.
    bool isLoggedIn(SocialNetwork n, bool login) override {
        add(std::string("isLoggedIn ") + nameOf(n) + (login ? " login" : ""));
        return r_->answers[static_cast<int>(n)];
    }
    void postToTwitter(const std::string& t) override { add("postToTwitter " + t); }
    void shareOnGPlus(const std::string& t) override { add("shareOnGPlus " + t); }
    void showRateAlert() override { add("showRateAlert"); }
    void showReviewView() override { add("showReviewView"); }
    void openURL(const std::string& u) override { add("openURL " + u); }
    // This and getCurrentDay answer with constants and record nothing.
    bool isNight() override { return true; }
    int getCurrentDay() override { return 42; }

private:
    // The leading space belongs to the parameter, so a null pointer adds nothing at all and leaves
    // no trailing space, while a value of 1234 gives " points=1234".
    static std::string param(const EventParameter* p) {
        return p ? " " + p->key + "=" + p->value : "";
    }
    void add(std::string line) { r_->calls.push_back(std::move(line)); }
    Record* r_;
};

// A screen waiting for answers; like the real ones it clears its receivers
// when it goes, unless told to forget.
struct Screen : eng::Ref {
    int answers = 0;
    // Set to false only by the test that lets a receiver die with its request still registered.
    bool removesItself = true;
    ~Screen() override {
        if (removesItself) PlatformWrapper::removeRequestWithTarget(this);
    }
    // A receiver learns only that an answer came: no sender and no data are passed.
    void answered(eng::Node* node, void* data) {
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(data, nullptr);
        ++answers;
    }
    static eng::SEL_CallFuncND cb() { return eng::callfuncND_selector(&Screen::answered); }
};

class PlatformWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformWrapper::setBackend(std::make_unique<RecordingBackend>(&record));
        eng::CredentialStore::getInstance().useMemoryBackend();
    }
    // Must happen while record still exists. The backend holds a bare pointer to it, and the
    // fixture's members are destroyed after TearDown.
    void TearDown() override { PlatformWrapper::setBackend(nullptr); }
    // Hands over the lines and leaves an empty list, so each check sees only the calls made since
    // the one before.
    std::vector<std::string> take() { return std::exchange(record.calls, {}); }

    Record record;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(PlatformWrapperTest, EventsCarryOnlyPointsAsDecimalText) {
    using P = PlatformWrapper::EventParams;
    P points{{"points", 1234}};
    // Three keys go in and only points=-5 may come out; coins and stage are dropped.
    P negative{{"coins", 3}, {"points", -5}, {"stage", 7}};
    P noPoints{{"coins", 3}};
    // Zero counts as a value: the key's presence decides whether the parameter is sent, so this
    // gives points=0 and not the plain event.
    P zero{{"points", 0}};

    PlatformWrapper::flurry_logEvent("ShowMainMenu");
    PlatformWrapper::flurry_logEvent("StartMinigame_White", nullptr, true);
    PlatformWrapper::flurry_logEvent("EndStepMode_white", &points, false);
    PlatformWrapper::flurry_logEvent("StartMainMode_3", &negative, true);
    // A dictionary without "points" sends the plain event, not an invented value.
    PlatformWrapper::flurry_logEvent("BonusTip_activated", &noPoints, false);
    PlatformWrapper::flurry_endTimedEvent("StartMainMode_3");
    PlatformWrapper::flurry_endTimedEvent("StartMainMode_4", &zero);
    PlatformWrapper::flurry_endTimedEvent("StartMainMode_5", &noPoints);

    EXPECT_EQ(take(), (Lines{
                          "logEvent ShowMainMenu",
                          "logEvent StartMinigame_White timed",
                          "logEvent EndStepMode_white points=1234",
                          "logEvent StartMainMode_3 points=-5 timed",
                          "logEvent BonusTip_activated",
                          "endTimedEvent StartMainMode_3",
                          "endTimedEvent StartMainMode_4 points=0",
                          "endTimedEvent StartMainMode_5",
                      }));
}

TEST_F(PlatformWrapperTest, AchievementProgressIsTruncatedTowardZero) {
    // Converting NaN or an out-of-range float to int is undefined in C++, so these inputs need
    // handling before any cast. NaN becomes 0, and 3e9, above INT_MAX (2147483647), stops at
    // INT_MAX. There is no cap at 100: 150 passes through as 150.
    struct Case {
        float in;
        int out;
    } cases[] = {
        {99.9f, 99}, {150.f, 150}, {100.f, 100},    {0.99f, 0},       {-0.5f, 0},
        {-2.7f, -2}, {NAN, 0},     {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {INFINITY, INT_MAX},
    };
    for (const auto& c : cases) {
        PlatformWrapper::submitAchievement(c.in, "ACH_CHAIN_15");
        // Emptying the record on each round ties a mismatch to its own input, which is printed
        // with it.
        EXPECT_EQ(take(), Lines{"submitAchievement " + std::to_string(c.out) + " ACH_CHAIN_15"})
            << c.in;
    }
    PlatformWrapper::submitScore(123456, "LB_MOVES");
    PlatformWrapper::showLeaderboardGC("LB_STAGE");
    PlatformWrapper::showAchievementsGC();
    EXPECT_EQ(take(), (Lines{"submitScore 123456 LB_MOVES", "showLeaderboard LB_STAGE",
                             "showAchievements"}));
}

TEST_F(PlatformWrapperTest, LoginsAskThePlatformAndAnswersReachTheReceiver) {
    Screen screen;
    // Only one network says yes, so an answer taken from the wrong network shows up below.
    record.answers[static_cast<int>(SocialNetwork::Vkontakte)] = true;
    EXPECT_FALSE(PlatformWrapper::loginInFacebook(true, &screen, Screen::cb()));
    EXPECT_TRUE(PlatformWrapper::loginInVkontakte(false, &screen, Screen::cb()));
    EXPECT_FALSE(PlatformWrapper::loginInTwitter(true, &screen, Screen::cb()));
    EXPECT_FALSE(PlatformWrapper::loginInGooglePlus(false));
    EXPECT_EQ(take(), (Lines{"isLoggedIn Facebook login", "isLoggedIn Vkontakte",
                             "isLoggedIn Twitter login", "isLoggedIn GooglePlus"}));

    PlatformWrapper::facebookDidLogin("fb");
    PlatformWrapper::vkontakteDidLogin("vk", "1");
    PlatformWrapper::twitterDidLogin("tw", "2");
    // One screen is registered with three networks and gets one answer from each.
    EXPECT_EQ(screen.answers, 3);
    // A receiver stays set after it has been called.
    PlatformWrapper::facebookDidLogin("fb");
    EXPECT_EQ(screen.answers, 4);
    // The question without a receiver left none for Google+.
    PlatformWrapper::googlePlusDidLogin();
    EXPECT_EQ(screen.answers, 4);
}

TEST_F(PlatformWrapperTest, NewerRequestOnANetworkReplacesTheReceiver) {
    Screen first, second;
    PlatformWrapper::loginInGooglePlus(true, &first, Screen::cb());
    PlatformWrapper::postToGooglePlus("I scored", &second, Screen::cb());
    EXPECT_EQ(second.answers, 0);  // only the platform's report calls it
    PlatformWrapper::googlePlusDidPost();
    PlatformWrapper::googlePlusDidLogin();
    EXPECT_EQ(first.answers, 0);
    // Login and post share one receiver per network, so both reports go to the screen that asked
    // last.
    EXPECT_EQ(second.answers, 2);

    PlatformWrapper::loginInTwitter(true, &first, Screen::cb());
    // Twitter differs from Google+: the receiver is called before this returns (2 to 3), and the
    // later report calls it again (3 to 4). The second argument does not reach the backend's line.
    PlatformWrapper::postToTwitter("I scored", "ignored", &second, Screen::cb());
    EXPECT_EQ(second.answers, 3);  // called at once
    PlatformWrapper::twitterDidPost();
    EXPECT_EQ(second.answers, 4);
    EXPECT_EQ(first.answers, 0);
    Lines calls = take();
    EXPECT_EQ(calls.back(), "postToTwitter I scored");
}

TEST_F(PlatformWrapperTest, RemovedOrDeadTargetsAreNotCalled) {
    Screen stays;
    {
        // The inner scope ends this screen's life before the answers arrive. One removal in its
        // destructor withdraws its requests on both networks, while the request of the other
        // screen on Twitter stays.
        Screen leaves;
        PlatformWrapper::loginInFacebook(true, &leaves, Screen::cb());
        PlatformWrapper::loginInVkontakte(true, &leaves, Screen::cb());
        PlatformWrapper::loginInTwitter(true, &stays, Screen::cb());
    }  // leaves removes its requests
    PlatformWrapper::facebookDidLogin("fb-late");
    PlatformWrapper::vkontakteDidLogin("vk-late", "9");
    PlatformWrapper::twitterDidLogin("tw", "2");
    EXPECT_EQ(stays.answers, 1);
    // The late answers still kept their credentials.
    auto& store = eng::CredentialStore::getInstance();
    EXPECT_EQ(store.get("FB_TOKEN_ACCESS"), "fb-late");
    EXPECT_EQ(store.get("VK_USER_ID"), "9");

    // A target that died without removing itself is skipped, not followed.
    auto* forgetful = new Screen;
    forgetful->removesItself = false;
    PlatformWrapper::loginInGooglePlus(true, forgetful, Screen::cb());
    // Drops the reference that new gave, so the screen is destroyed with its Google+ request still
    // in place.
    forgetful->release();
    eng::LogCapture cap;
    PlatformWrapper::googlePlusDidLogin();
    EXPECT_TRUE(cap.contains("receiver is gone"));
    // The destructor of stays does this again when the test ends, so removal has to accept a
    // target that has no requests left.
    PlatformWrapper::removeRequestWithTarget(&stays);
}

TEST_F(PlatformWrapperTest, CredentialsAreStoredAndNeverLogged) {
    auto& store = eng::CredentialStore::getInstance();
    // Opened before the first report, so that the search at the end covers the messages of all of
    // them.
    eng::LogCapture cap;
    PlatformWrapper::facebookDidLogin("FB-secret-1");
    PlatformWrapper::vkontakteDidLogin("VK-secret-2", "VK-user-3");
    PlatformWrapper::twitterDidLogin("TW-secret-4", "TW-user-5");
    EXPECT_EQ(store.get("FB_TOKEN_ACCESS"), "FB-secret-1");
    EXPECT_EQ(store.get("VK_TOKEN_ACCESS"), "VK-secret-2");
    EXPECT_EQ(store.get("VK_USER_ID"), "VK-user-3");
    EXPECT_EQ(store.get("TW_TOKEN_ACCESS"), "TW-secret-4");
    EXPECT_EQ(store.get("TW_USER_ID"), "TW-user-5");

    // An answer without a token keeps the one we have.
    PlatformWrapper::twitterDidLogin(std::nullopt, "TW-user-6");
    EXPECT_EQ(store.get("TW_TOKEN_ACCESS"), "TW-secret-4");
    // The two values are handled apart: the user id changes although the token was missing.
    EXPECT_EQ(store.get("TW_USER_ID"), "TW-user-6");
    // The log may name the key that got no value, but not a value.
    EXPECT_TRUE(cap.contains("TW_TOKEN_ACCESS"));

    // Each credential above contains "secret" or "user-", so two searches cover them all. Key
    // names such as TW_USER_ID are in capitals and do not match.
    for (const auto& line : cap.lines())
        for (const char* secret : {"secret", "user-"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(PlatformWrapperDefault, DesktopKeepsScoresInTheDataFolder) {
    qvtest::TempDir dir;
    auto& files = eng::FileUtils::getInstance();
    // The FileUtils instance is shared by the whole process, so the old path is put back at the
    // end.
    std::string previous = files.getWritablePath();
    files.setWritablePath(dir.path());
    // Comes after the path change, so a default backend created from here on finds the temporary
    // folder.
    PlatformWrapper::setBackend(nullptr);
    PlatformWrapper::submitScore(4321, "LB_STAGE_2");
    PlatformWrapper::flurry_logEvent("ShowMainMenu");
    // A separate backend object on the same folder has to find the score, so the score cannot rest
    // in the first object's members alone.
    EXPECT_EQ(DesktopPlatformBackend(dir.path()).bestScore("LB_STAGE_2"), 4321);
    EXPECT_TRUE(files.isFileExist(dir.file(DesktopPlatformBackend::kAnalyticsFile)));
    // Lets go of the backend used with the temporary folder before the old path returns, so later
    // tests do not inherit it.
    PlatformWrapper::setBackend(nullptr);
    files.setWritablePath(previous);
}
