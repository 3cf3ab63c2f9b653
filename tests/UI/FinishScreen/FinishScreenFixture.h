#pragma once
// The game-over dialog in a running scene on a 720 × 1280 window (null
// renderer, hd sheets), its settings in a store of its own, the platform
// bridge answered by a recording backend, the menu switch caught, time
// stepped by frames of 1/60 s and touches through the real dispatcher.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../Widgets/WidgetsFixture.h"
#include "LocalizedString.h"
#include "PlatformWrapper.h"
#include "QvGameFinishScreen.h"
#include "QvGameServiceIds.h"
#include "QvLevelManager.h"
#include "QvScreenSwitch.h"
#include "SilentPlatformBackend.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Random.h"
#include "services/Application.h"
#include "services/CredentialStore.h"
#include "services/HttpClient.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

namespace finishtest {

// What the game service, analytics and the social side of the bridge hear.
class FinishBackend : public SilentPlatformBackend {
public:
    void submitAchievement(int value, const std::string& id) override {
        achievements.emplace_back(id, value);
    }
    void submitScore(int score, const std::string& id) override { scores.emplace_back(id, score); }
    void logEvent(const std::string& name, const EventParameter* p, bool) override {
        events.push_back(p ? name + " " + p->key + "=" + p->value : name);
    }
    void endTimedEvent(const std::string& name, const EventParameter* p) override {
        endedEvents.push_back(p ? name + " " + p->key + "=" + p->value : name);
    }
    void showLeaderboard(const std::string& id) override { leaderboards.push_back(id); }
    bool hasServicePages() override { return servicePages; }
    bool canSignIn(SocialNetwork) override { return signInPossible; }
    void openURL(const std::string& url) override { opened.push_back(url); }
    bool isLoggedIn(SocialNetwork network, bool login) override {
        if (login) loginsAsked.push_back(network);
        return signedIn[static_cast<int>(network)];
    }
    void postToTwitter(const std::string& text) override { tweets.push_back(text); }
    void shareOnGPlus(const std::string& text) override { gplusPosts.push_back(text); }
    void showRateAlert() override { ++rateAlerts; }
    bool isNight() override { return night; }
    int getCurrentDay() override { return day; }

    // The last value submitted for an achievement, -1 when none was.
    int lastAchievement(const char* name) const {
        const std::string id = QvGameServiceIds::achievement(name);
        for (auto it = achievements.rbegin(); it != achievements.rend(); ++it)
            if (it->first == id) return it->second;
        return -1;
    }
    bool logged(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }

    bool signedIn[kSocialNetworkCount] = {false, false, false, false};
    bool servicePages = true;    // false: the desktop, where the game shows its own pages
    bool signInPossible = true;  // false: the desktop, where posts go through the web pages
    std::vector<std::string> opened;
    bool night = false;
    int day = 100;
    int rateAlerts = 0;
    std::vector<std::pair<std::string, int>> achievements, scores;
    std::vector<std::string> events, endedEvents, leaderboards, tweets, gplusPosts;
    std::vector<SocialNetwork> loginsAsked;
};

inline std::vector<std::pair<GameScreen, GameMode>>& screenChanges() {
    static std::vector<std::pair<GameScreen, GameMode>> changes;
    return changes;
}

class FinishScreenFixture : public qvtest::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        static const bool gradient = eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "hd/quorvel_gradient.plist");
        ASSERT_TRUE(gradient);
        eng::UserDefault::purgeSharedUserDefault();
        eng::UserDefault::setFilePath(data.file("settings.json"));
        eng::CredentialStore::getInstance().useMemoryBackend();
        auto made = std::make_unique<FinishBackend>();
        backend = made.get();
        PlatformWrapper::setBackend(std::move(made));
        eng::Application::getInstance().setHeadless(true);
        language("en");
        screenChanges().clear();
        setGameScreenChange([](GameScreen s, GameMode m) { screenChanges().emplace_back(s, m); });
        eng::seedRandom48(5);
        QvLevelManager::sharedLevelManager()->currentStage = 2;
    }
    void TearDown() override {
        dialog = nullptr;
        WidgetsFixture::TearDown();
        eng::HttpClient::destroyInstance();
        eng::MainThreadQueue::getInstance().runPending();
        eng::AutoreleasePool::getInstance().clear();
        setGameScreenChange(nullptr);
        language("");
        eng::UserDefault::purgeSharedUserDefault();
    }

    static void language(const char* code) {
        eng::Application::getInstance().setLanguageOverride(code);
        LocalizedStringResetForTesting();
    }

    // A dialog filled and added at the screen centre, as the play layer does.
    QvGameFinishScreen* open(unsigned long score, int best = 0, GameMode mode = MODE_STAGES) {
        dialog = QvGameFinishScreen::create();
        dialog->setDate(score, best, mode);
        dialog->setPosition(360, 640);
        scene->addChild(dialog.get(), QvGameFinishScreen::kZOrder);
        return dialog.get();
    }
    void close() {
        if (dialog) dialog->removeFromParent();
        dialog = nullptr;
        eng::AutoreleasePool::getInstance().clear();
    }

    // Dialog coordinates (origin at the screen centre) to the screen.
    static eng::Vec2 screen(float x, float y) { return {360 + x, 640 + y}; }
    void tapAt(eng::Vec2 p) {
        tap(p);
        frames(1);
    }
    void tapNode(eng::Node* node) {
        ASSERT_TRUE(node);
        const eng::Size s = node->getContentSize();
        tapAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }

    // Frames (with a little real time for the HTTP client's thread) until
    // `done` or five seconds have passed.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frames(1);
        }
        return done();
    }

    qvtest::TempDir data;
    FinishBackend* backend = nullptr;
    eng::RefPtr<QvGameFinishScreen> dialog;
};

}  // namespace finishtest
