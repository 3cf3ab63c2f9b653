#pragma once
// A platform backend that answers every call with nothing: tests derive from it
// and override only the calls they watch.
#include <string>

#include "PlatformBackend.h"

class SilentPlatformBackend : public PlatformBackend {
public:
    void logEvent(const std::string&, const EventParameter*, bool) override {}
    void endTimedEvent(const std::string&, const EventParameter*) override {}
    void submitAchievement(int, const std::string&) override {}
    void submitScore(int, const std::string&) override {}
    void showLeaderboard(const std::string&) override {}
    void showAchievements() override {}
    bool isLoggedIn(SocialNetwork, bool) override { return false; }
    void postToTwitter(const std::string&) override {}
    void shareOnGPlus(const std::string&) override {}
    void showRateAlert() override {}
    void showReviewView() override {}
    void openURL(const std::string&) override {}
    bool isNight() override { return false; }
    int getCurrentDay() override { return 1; }
};
