#pragma once
// What the bridge needs of its platform, one call per method of the Java
// class "com/orvane/quorvel/PlatformWrapper". PlatformWrapper keeps the
// receivers and the rules about what passes; a backend only carries the call
// to Android (JniPlatformBackend) or does the desktop's version of it
// (DesktopPlatformBackend).
#include <optional>
#include <string>

enum class SocialNetwork { Facebook, Vkontakte, Twitter, GooglePlus };
constexpr int kSocialNetworkCount = 4;

// The one parameter an analytics event may carry: ("points", decimal text).
struct EventParameter {
    std::string key;
    std::string value;
};

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    // `parameter` is null for an event without parameters; `timed` starts a
    // timed event that endTimedEvent closes.
    virtual void logEvent(const std::string& name, const EventParameter* parameter, bool timed) = 0;
    virtual void endTimedEvent(const std::string& name, const EventParameter* parameter) = 0;

    virtual void submitAchievement(int value, const std::string& id) = 0;
    virtual void submitScore(int score, const std::string& id) = 0;
    virtual void showLeaderboard(const std::string& id) = 0;
    virtual void showAchievements() = 0;
    // Whether the platform has achievements and leaderboard pages of its own.
    // Where it has none, the game shows its own pages, from keptAchievement
    // and its own records, instead of calling the two above.
    virtual bool hasServicePages() { return true; }
    // The highest value submitted for an achievement, where the platform
    // keeps them on our side; nothing when none was submitted or they are
    // kept elsewhere.
    virtual std::optional<int> keptAchievement(const std::string&) { return std::nullopt; }

    // Whether posting may go ahead now. With `login` the platform starts the
    // network's sign-in when needed and reports success later (the did-login
    // calls of PlatformWrapper).
    virtual bool isLoggedIn(SocialNetwork network, bool login) = 0;
    // Whether the platform can sign in to a network at all. Where it cannot
    // (the desktop), the game opens the network's web share page instead.
    virtual bool canSignIn(SocialNetwork) { return true; }
    virtual void postToTwitter(const std::string& text) = 0;
    virtual void shareOnGPlus(const std::string& text) = 0;

    virtual void showRateAlert() = 0;
    virtual void showReviewView() = 0;
    virtual void openURL(const std::string& url) = 0;

    virtual bool isNight() = 0;
    // A serial day number; only compared for equality.
    virtual int getCurrentDay() = 0;
};
