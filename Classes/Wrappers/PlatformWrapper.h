#pragma once
// The game's door to the services it cannot do itself: analytics, the game
// service (achievements, leaderboards), social sign-in and posts, the rate and
// review requests, links, and two facts about the local time.
//
// Every operation is static and talks to the single instance. Answers that
// come later (a finished sign-in, a finished post) reach a *receiver*: an
// object and one of its member functions, called with (nullptr, nullptr).
// There is one receiver per network; a newer request on a network replaces
// the older receiver, and a receiver stays set after it has been called. A
// screen that goes away calls removeRequestWithTarget(this).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "PlatformBackend.h"
#include "base/Ref.h"
#include "base/Selectors.h"

class PlatformWrapper {
public:
    // Only the entry "points" is read; any other entry stays on our side.
    using EventParams = std::map<std::string, int>;

    // Where the tokens the Java side hands us are kept (eng::CredentialStore);
    // the social request module reads them from there.
    static constexpr const char* kFacebookTokenKey = "FB_TOKEN_ACCESS";
    static constexpr const char* kVkontakteTokenKey = "VK_TOKEN_ACCESS";
    static constexpr const char* kVkontakteUserIdKey = "VK_USER_ID";
    static constexpr const char* kTwitterTokenKey = "TW_TOKEN_ACCESS";
    static constexpr const char* kTwitterUserIdKey = "TW_USER_ID";

    static PlatformWrapper* sharedWrapper();

    // The native library's JNI_OnLoad sets a JniPlatformBackend when Java
    // loads it. Otherwise the desktop backend is made on first use, and on
    // Android (where there is no desktop) a JNI backend without a JVM, whose
    // every call takes the missing-method path.
    static void setBackend(std::unique_ptr<PlatformBackend> backend);
    static PlatformBackend& backend();

    // Analytics. With params, the event carries ("points", its value in decimal).
    static void flurry_logEvent(const std::string& name, const EventParams* params = nullptr,
                                bool timed = false);
    static void flurry_endTimedEvent(const std::string& name, const EventParams* params = nullptr);

    // Game service. `percent` is a percentage (100 = achieved) or a running
    // count; it is truncated toward zero.
    static void submitAchievement(float percent, const std::string& id);
    static void submitScore(int score, const std::string& id);
    static void showLeaderboardGC(const std::string& id);
    static void showAchievementsGC();
    // False where the platform has no achievements or leaderboard pages of its
    // own (the desktop): the game shows its own pages then.
    static bool hasServicePages();
    // The value kept on our side for an achievement (the desktop's store).
    static std::optional<int> keptAchievement(const std::string& id);
    // False where the platform cannot sign in to the network (the desktop).
    static bool canSignIn(SocialNetwork network);

    // Each stores (target, callback) as the network's receiver, then asks
    // whether the player is signed in; with login = true the sign-in starts
    // when needed. True means posting may go ahead at once.
    static bool loginInFacebook(bool login, eng::Ref* target = nullptr,
                                eng::SEL_CallFuncND callback = nullptr);
    static bool loginInVkontakte(bool login, eng::Ref* target = nullptr,
                                 eng::SEL_CallFuncND callback = nullptr);
    static bool loginInTwitter(bool login, eng::Ref* target = nullptr,
                               eng::SEL_CallFuncND callback = nullptr);
    static bool loginInGooglePlus(bool login, eng::Ref* target = nullptr,
                                  eng::SEL_CallFuncND callback = nullptr);

    // The Twitter receiver is called at once (and again if the platform
    // reports the finished post). The second text is not used.
    static void postToTwitter(const std::string& text, const std::string& unused, eng::Ref* target,
                              eng::SEL_CallFuncND callback);
    // The Google+ receiver is called only when the platform reports the post.
    static void postToGooglePlus(const std::string& text, eng::Ref* target,
                                 eng::SEL_CallFuncND callback);

    static void showRateAlert();
    static void showReviewView();
    static void openURL(const std::string& url);
    static bool isNight();
    static int getCurrentDay();

    // Clears every receiver whose object is `target`.
    static void removeRequestWithTarget(eng::Ref* target);

    // The platform's answers; the exported Java natives land here. A token
    // that is absent (a null Java string) leaves the stored one as it was.
    static void facebookDidLogin(const std::optional<std::string>& token);
    static void vkontakteDidLogin(const std::optional<std::string>& token,
                                  const std::optional<std::string>& userId);
    static void twitterDidLogin(const std::optional<std::string>& token,
                                const std::optional<std::string>& userId);
    static void twitterDidPost();
    static void googlePlusDidLogin();
    static void googlePlusDidPost();

private:
    struct Receiver {
        eng::Ref* target = nullptr;  // compared only, never followed...
        eng::WeakPtr<eng::Ref>
            alive;  // ...this is, so a target that died without removing itself is skipped
        eng::SEL_CallFuncND callback = nullptr;
    };

    PlatformWrapper() = default;
    static void setReceiver(SocialNetwork network, eng::Ref* target, eng::SEL_CallFuncND callback);
    static void callReceiver(SocialNetwork network);
    static bool login(SocialNetwork network, bool login, eng::Ref* target,
                      eng::SEL_CallFuncND callback);
    static void storeCredential(const char* key, const std::optional<std::string>& value);

    std::unique_ptr<PlatformBackend> backend_;
    Receiver receivers_[kSocialNetworkCount];
};
