/*
 * Forwards each request of the game to one replaceable backend and routes later sign-in and post
 * answers back to the object that asked. State sits in one process-wide instance: the backend,
 * created on first use unless one was set, and one receiver slot per network. A sign-in or post
 * fills its slot before the backend is called, so an answer that arrives during that call already
 * finds its receiver. Answers come in through the DidLogin and DidPost functions, which store any
 * credentials first and then call the slot. Nothing here locks, so requests and answers must come
 * on the same thread.
 */
#include "PlatformWrapper.h"

#include <climits>
#include <cmath>

#include "DesktopPlatformBackend.h"
#ifdef __ANDROID__
#include "JniPlatformBackend.h"
#endif
#include "base/Log.h"
#include "services/CredentialStore.h"

namespace {

const char* networkName(SocialNetwork network) {
    switch (network) {
        case SocialNetwork::Facebook:
            return "Facebook";
        case SocialNetwork::Vkontakte:
            return "VKontakte";
        case SocialNetwork::Twitter:
            return "Twitter";
        case SocialNetwork::GooglePlus:
            return "Google+";
    }
    // Reached only by a value outside the four enumerators; it keeps the log line printable.
    return "?";
}

// Only "points" goes over, as decimal text. A dictionary without it sends the
// event as one without parameters rather than a made-up value.
std::optional<EventParameter> pointsOf(const PlatformWrapper::EventParams* params) {
    if (!params) return std::nullopt;
    auto it = params->find("points");
    if (it == params->end()) return std::nullopt;
    return EventParameter{"points", std::to_string(it->second)};
}

// Toward zero, like a plain cast, but without the undefined cases: NaN counts
// as no progress and values beyond an int are held at its ends.
int truncatedProgress(float value) {
    if (std::isnan(value)) return 0;
    // A double holds both ends of int exactly, whereas INT_MAX as a float rounds up to 2147483648.
    // So 99.9 gives 99, -0.5 gives 0 and 3e9 gives INT_MAX.
    double t = std::trunc(static_cast<double>(value));
    if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(t);
}

}  // namespace

// The instance is created on the first call and never deleted, so no static destructor can take it
// away from code that still runs at exit.
PlatformWrapper* PlatformWrapper::sharedWrapper() {
    static PlatformWrapper* instance = new PlatformWrapper();  // lives as long as the process
    return instance;
}

// The previous backend is destroyed here, so a reference obtained earlier from backend() must not
// be used afterwards. Receivers stay as they are. Passing null makes the next backend() call
// create the default one.
void PlatformWrapper::setBackend(std::unique_ptr<PlatformBackend> backend) {
    sharedWrapper()->backend_ = std::move(backend);
}

PlatformBackend& PlatformWrapper::backend() {
    auto* self = sharedWrapper();
    if (!self->backend_) {
#ifdef __ANDROID__
        // A phone only ever talks to its Java side, never to the desktop's
        // stand-ins: without a bridge set when the library loaded, every call
        // takes the missing-method path.
        self->backend_ = std::make_unique<JniPlatformBackend>(nullptr);
#else
        self->backend_ = std::make_unique<DesktopPlatformBackend>();
#endif
    }
    return *self->backend_;
}

// --- analytics and game service ---------------------------------------------

void PlatformWrapper::flurry_logEvent(const std::string& name, const EventParams* params,
                                      bool timed) {
    // The backend gets a pointer into this local, valid only until the call returns; a backend
    // that needs the text later must copy it.
    auto parameter = pointsOf(params);
    backend().logEvent(name, parameter ? &*parameter : nullptr, timed);
}

void PlatformWrapper::flurry_endTimedEvent(const std::string& name, const EventParams* params) {
    auto parameter = pointsOf(params);
    backend().endTimedEvent(name, parameter ? &*parameter : nullptr);
}

void PlatformWrapper::submitAchievement(float percent, const std::string& id) {
    backend().submitAchievement(truncatedProgress(percent), id);
}

void PlatformWrapper::submitScore(int score, const std::string& id) {
    backend().submitScore(score, id);
}

void PlatformWrapper::showLeaderboardGC(const std::string& id) {
    backend().showLeaderboard(id);
}

void PlatformWrapper::showAchievementsGC() {
    backend().showAchievements();
}

bool PlatformWrapper::hasServicePages() {
    return backend().hasServicePages();
}

std::optional<int> PlatformWrapper::keptAchievement(const std::string& id) {
    return backend().keptAchievement(id);
}

bool PlatformWrapper::canSignIn(SocialNetwork network) {
    return backend().canSignIn(network);
}

// --- sign-in and posts --------------------------------------------------------

void PlatformWrapper::setReceiver(SocialNetwork network, eng::Ref* target,
                                  eng::SEL_CallFuncND callback) {
    // The enum value is the index, so the enumerators must stay numbered from 0 and below
    // kSocialNetworkCount.
    Receiver& r = sharedWrapper()->receivers_[static_cast<int>(network)];
    r.target = target;
    // The weak pointer has to be made while the target is still alive; callReceiver relies on it
    // to notice a later death.
    r.alive = eng::WeakPtr<eng::Ref>(target);
    r.callback = callback;
}

void PlatformWrapper::callReceiver(SocialNetwork network) {
    // A copy: the receiver may replace or remove itself while it runs.
    Receiver& stored = sharedWrapper()->receivers_[static_cast<int>(network)];
    Receiver r = stored;
    // A slot filled with the default null arguments ends here silently, as does one that was never
    // set.
    if (!r.callback || !r.target) return;
    eng::Ref* target = r.alive.get();
    if (!target) {
        eng::log("PlatformWrapper: the %s receiver is gone; answer dropped", networkName(network));
        // Emptying the slot means the loss is logged once; further answers stop at the null check
        // above.
        stored = Receiver{};
        return;
    }
    (target->*r.callback)(nullptr, nullptr);
}

bool PlatformWrapper::login(SocialNetwork network, bool login, eng::Ref* target,
                            eng::SEL_CallFuncND callback) {
    // This happens even for a plain question with login = false, so asking without a target
    // empties the slot and drops a receiver still waiting there. When the result is true the
    // receiver is not called from here; the caller goes on by itself.
    setReceiver(network, target, callback);
    return backend().isLoggedIn(network, login);
}

bool PlatformWrapper::loginInFacebook(bool l, eng::Ref* t, eng::SEL_CallFuncND c) {
    return login(SocialNetwork::Facebook, l, t, c);
}
bool PlatformWrapper::loginInVkontakte(bool l, eng::Ref* t, eng::SEL_CallFuncND c) {
    return login(SocialNetwork::Vkontakte, l, t, c);
}
bool PlatformWrapper::loginInTwitter(bool l, eng::Ref* t, eng::SEL_CallFuncND c) {
    return login(SocialNetwork::Twitter, l, t, c);
}
bool PlatformWrapper::loginInGooglePlus(bool l, eng::Ref* t, eng::SEL_CallFuncND c) {
    return login(SocialNetwork::GooglePlus, l, t, c);
}

void PlatformWrapper::postToTwitter(const std::string& text, const std::string&, eng::Ref* target,
                                    eng::SEL_CallFuncND callback) {
    // The slot is shared with sign-in, so this replaces a receiver that still waits for a Twitter
    // login.
    setReceiver(SocialNetwork::Twitter, target, callback);
    backend().postToTwitter(text);
    // The game thanks the player right away; whether the tweet went out is
    // the Java side's concern.
    callReceiver(SocialNetwork::Twitter);
}

void PlatformWrapper::postToGooglePlus(const std::string& text, eng::Ref* target,
                                       eng::SEL_CallFuncND callback) {
    setReceiver(SocialNetwork::GooglePlus, target, callback);
    backend().shareOnGPlus(text);
}

void PlatformWrapper::removeRequestWithTarget(eng::Ref* target) {
    // Only addresses are compared, so the call also works from the target's own destructor. One
    // object may wait on several networks, hence the loop over all slots instead of stopping at
    // the first match.
    for (Receiver& r : sharedWrapper()->receivers_)
        if (r.target == target) r = Receiver{};
}

// --- small things -------------------------------------------------------------

void PlatformWrapper::showRateAlert() {
    backend().showRateAlert();
}
void PlatformWrapper::showReviewView() {
    backend().showReviewView();
}
void PlatformWrapper::openURL(const std::string& url) {
    backend().openURL(url);
}
bool PlatformWrapper::isNight() {
    return backend().isNight();
}
int PlatformWrapper::getCurrentDay() {
    return backend().getCurrentDay();
}

// --- answers of the platform --------------------------------------------------

void PlatformWrapper::storeCredential(const char* key, const std::optional<std::string>& value) {
    // Never the value in a log line: the key says enough.
    if (!value) {
        eng::log("PlatformWrapper: sign-in answer without %s; the stored one is kept", key);
        return;
    }
    // An empty string counts as an answer and is written over the stored value; only an absent one
    // leaves it alone.
    eng::CredentialStore::getInstance().set(key, *value);
}

void PlatformWrapper::facebookDidLogin(const std::optional<std::string>& token) {
    // Stored before the receiver runs, so the receiver can already read the new token. The
    // receiver is called even when the token is absent, so being called does not prove that a new
    // one arrived.
    storeCredential(kFacebookTokenKey, token);
    callReceiver(SocialNetwork::Facebook);
}

void PlatformWrapper::vkontakteDidLogin(const std::optional<std::string>& token,
                                        const std::optional<std::string>& userId) {
    // The two values are handled separately: a token that comes without a user id replaces the old
    // token while the old id stays.
    storeCredential(kVkontakteTokenKey, token);
    storeCredential(kVkontakteUserIdKey, userId);
    callReceiver(SocialNetwork::Vkontakte);
}

void PlatformWrapper::twitterDidLogin(const std::optional<std::string>& token,
                                      const std::optional<std::string>& userId) {
    storeCredential(kTwitterTokenKey, token);
    storeCredential(kTwitterUserIdKey, userId);
    callReceiver(SocialNetwork::Twitter);
}

void PlatformWrapper::twitterDidPost() {
    // Uses the same slot as a finished sign-in, and the callback gets only null arguments, so a
    // receiver cannot tell the two apart.
    callReceiver(SocialNetwork::Twitter);
}
void PlatformWrapper::googlePlusDidLogin() {
    // No credential comes with this answer, so only the receiver is told.
    callReceiver(SocialNetwork::GooglePlus);
}
void PlatformWrapper::googlePlusDidPost() {
    callReceiver(SocialNetwork::GooglePlus);
}
