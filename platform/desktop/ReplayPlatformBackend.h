#pragma once
// The platform bridge as a recorded game sees it. Recording, every call goes
// on to the real backend and the answers the game gets (night, day, signed in)
// are recorded as inputs. Replaying, the answers come from the recording and
// nothing reaches the platform: no analytics line, no score, no browser.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "PlatformBackend.h"
#include "ReplayFile.h"

class ReplayPlatformBackend : public PlatformBackend {
public:
    // Recording: answers go to `recorder`.
    ReplayPlatformBackend(std::unique_ptr<PlatformBackend> real,
                          std::function<void(const ReplayEvent&)> recorder);
    // Replaying: answers are taken in order from `answers`; a question the
    // recording did not ask, or asked otherwise, goes to `mismatch` with what
    // was asked, and gets the plain answer (false, day 0).
    ReplayPlatformBackend(std::deque<ReplayEvent> answers,
                          std::function<void(const std::string&)> mismatch);

    void logEvent(const std::string& name, const EventParameter* parameter, bool timed) override;
    void endTimedEvent(const std::string& name, const EventParameter* parameter) override;
    void submitAchievement(int value, const std::string& id) override;
    void submitScore(int score, const std::string& id) override;
    void showLeaderboard(const std::string& id) override;
    void showAchievements() override;
    // Replaying, the game's own pages are shown as they were while recording
    // on the desktop, so the touches that close them are taken by them again.
    bool hasServicePages() override;
    std::optional<int> keptAchievement(const std::string& id) override;
    bool canSignIn(SocialNetwork network) override;
    bool isLoggedIn(SocialNetwork network, bool login) override;
    void postToTwitter(const std::string& text) override;
    void shareOnGPlus(const std::string& text) override;
    void showRateAlert() override;
    void showReviewView() override;
    void openURL(const std::string& url) override;
    bool isNight() override;
    int getCurrentDay() override;

private:
    long answer(ReplayEvent asked);

    std::unique_ptr<PlatformBackend> real_;
    std::function<void(const ReplayEvent&)> recorder_;
    std::deque<ReplayEvent> answers_;
    std::function<void(const std::string&)> mismatch_;
};
