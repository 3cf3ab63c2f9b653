#pragma once
// The desktop's own versions of the Android services, so the desktop game
// needs no JVM:
//  - analytics events are appended to "analytics.log" in the data folder;
//  - achievements and leaderboard scores are kept in "game_service.json" there
//    (the highest value each), so they survive restarts;
//  - links open in the desktop's browser through xdg-open, http and https only;
//  - night and the day number come from the local clock;
//  - there are no achievements or leaderboard pages of the platform: the game
//    shows its own from the kept values (a call to show them is only logged);
//  - the rate and review requests and posts are written to the log;
//  - a network counts as signed in only when its token is in the credential
//    store; the desktop cannot start a sign-in itself (canSignIn is false), so
//    the game-over dialog opens the networks' web share pages instead.
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PlatformBackend.h"

class DesktopPlatformBackend : public PlatformBackend {
public:
    static constexpr const char* kStoreFile = "game_service.json";
    static constexpr const char* kAnalyticsFile = "analytics.log";

    // Starts a program with these arguments and does not wait for it.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // The local time now, broken down.
    using Clock = std::function<std::tm()>;

    // `folder` holds the two files; empty means FileUtils' writable folder.
    explicit DesktopPlatformBackend(std::string folder = {});

    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    std::optional<int> achievementValue(const std::string& id);
    std::optional<int> bestScore(const std::string& id);

    // fork/exec without a shell; the program is detached from us, so no
    // zombie is left behind. argv[0] is looked up in PATH unless it holds '/'.
    static bool spawnDetached(const std::vector<std::string>& argv);
    // 22:00 to 05:59 local time counts as night.
    static bool isNightAt(const std::tm& local);
    // Days since 1970-01-01 of the local calendar date.
    static int dayNumberOf(const std::tm& local);

    void logEvent(const std::string& name, const EventParameter* parameter, bool timed) override;
    void endTimedEvent(const std::string& name, const EventParameter* parameter) override;
    void submitAchievement(int value, const std::string& id) override;
    void submitScore(int score, const std::string& id) override;
    void showLeaderboard(const std::string& id) override;
    void showAchievements() override;
    bool hasServicePages() override { return false; }
    std::optional<int> keptAchievement(const std::string& id) override {
        return achievementValue(id);
    }
    bool isLoggedIn(SocialNetwork network, bool login) override;
    bool canSignIn(SocialNetwork) override { return false; }
    void postToTwitter(const std::string& text) override;
    void shareOnGPlus(const std::string& text) override;
    void showRateAlert() override;
    void showReviewView() override;
    void openURL(const std::string& url) override;
    bool isNight() override;
    int getCurrentDay() override;

private:
    std::string pathOf(const char* file) const;
    void appendAnalytics(const std::string& entry);
    void loadStore();
    void saveStore();
    // Keeps the higher of the stored and the new value; saves when it changed.
    void raise(std::map<std::string, int>& table, const std::string& id, int value);

    std::string folder_;
    Launcher launcher_;
    Clock clock_;
    bool storeLoaded_ = false;
    std::map<std::string, int> achievements_;
    std::map<std::string, int> scores_;
};
