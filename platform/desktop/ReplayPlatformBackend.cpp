/*
 * Stands between the game and the platform bridge in one of two modes, chosen by the constructor:
 * given a real backend it records, without one it replays. Calls that only act on the platform, or
 * only describe it, are forwarded when real_ is set and otherwise do nothing or give a plain
 * default. The questions whose answers steer the game are packed into a ReplayEvent and go through
 * answer(), which either asks the real backend and tells the recorder, or takes the next answer
 * from the queue.
 */
#include "ReplayPlatformBackend.h"

#include "DesktopInput.h"

ReplayPlatformBackend::ReplayPlatformBackend(std::unique_ptr<PlatformBackend> real,
                                             std::function<void(const ReplayEvent&)> recorder)
    : real_(std::move(real)), recorder_(std::move(recorder)) {}

ReplayPlatformBackend::ReplayPlatformBackend(std::deque<ReplayEvent> answers,
                                             std::function<void(const std::string&)> mismatch)
    : answers_(std::move(answers)), mismatch_(std::move(mismatch)) {}

void ReplayPlatformBackend::logEvent(const std::string& name, const EventParameter* parameter,
                                     bool timed) {
    if (real_) real_->logEvent(name, parameter, timed);
}
void ReplayPlatformBackend::endTimedEvent(const std::string& name,
                                          const EventParameter* parameter) {
    if (real_) real_->endTimedEvent(name, parameter);
}
void ReplayPlatformBackend::submitAchievement(int value, const std::string& id) {
    if (real_) real_->submitAchievement(value, id);
}
void ReplayPlatformBackend::submitScore(int score, const std::string& id) {
    if (real_) real_->submitScore(score, id);
}
void ReplayPlatformBackend::showLeaderboard(const std::string& id) {
    if (real_) real_->showLeaderboard(id);
}
void ReplayPlatformBackend::showAchievements() {
    if (real_) real_->showAchievements();
}
bool ReplayPlatformBackend::hasServicePages() {
    return real_ ? real_->hasServicePages() : false;
}
bool ReplayPlatformBackend::canSignIn(SocialNetwork network) {
    return real_ ? real_->canSignIn(network) : false;
}
std::optional<int> ReplayPlatformBackend::keptAchievement(const std::string& id) {
    return real_ ? real_->keptAchievement(id) : std::nullopt;
}
void ReplayPlatformBackend::postToTwitter(const std::string& text) {
    if (real_) real_->postToTwitter(text);
}
void ReplayPlatformBackend::shareOnGPlus(const std::string& text) {
    if (real_) real_->shareOnGPlus(text);
}
void ReplayPlatformBackend::showRateAlert() {
    if (real_) real_->showRateAlert();
}
void ReplayPlatformBackend::showReviewView() {
    if (real_) real_->showReviewView();
}
void ReplayPlatformBackend::openURL(const std::string& url) {
    if (real_) real_->openURL(url);
}

// Takes the event by value, since it completes the copy with the frame and, while recording, the
// value. Example: isNight() asked in frame 90 and answered 1 is recorded with frame 90 and value
// 1; in the replay the same question in frame 90 finds that event in front and returns 1.
long ReplayPlatformBackend::answer(ReplayEvent asked) {
    asked.frame = DesktopInput::currentFrame();
    if (real_) {
        using K = ReplayEvent::Kind;
        switch (asked.kind) {
            case K::Night:
                asked.value = real_->isNight();
                break;
            case K::Day:
                asked.value = real_->getCurrentDay();
                break;
            // The remaining kind is LoggedIn, whose network travels in finger and whose login flag
            // travels in asked.
            default:
                asked.value =
                    real_->isLoggedIn(static_cast<SocialNetwork>(asked.finger), asked.asked != 0);
                break;
        }
        if (recorder_) recorder_(asked);
        return asked.value;
    }
    // All that makes up the question must match the front of the queue, the frame included; the
    // value is the answer, so it is not compared. A mismatch leaves the queue as it was.
    if (answers_.empty() || answers_.front().kind != asked.kind ||
        answers_.front().frame != asked.frame || answers_.front().finger != asked.finger ||
        answers_.front().asked != asked.asked) {
        if (mismatch_) {
            auto quoted = [](const ReplayEvent& e) {
                std::string line = replayEventLine(e);
                // replayEventLine() ends with a newline, which would break the one-line message.
                line.pop_back();
                return "\"" + line + "\"";
            };
            mismatch_("the game asked the platform bridge " + quoted(asked) +
                      " where the recording " +
                      (answers_.empty() ? std::string("asked nothing more")
                                        : "asked " + quoted(answers_.front())));
        }
        return 0;
    }
    const long value = answers_.front().value;
    answers_.pop_front();
    return value;
}

bool ReplayPlatformBackend::isLoggedIn(SocialNetwork network, bool login) {
    // Network and flag are part of the question: asking about another network, or with another
    // login flag, counts as a mismatch.
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::LoggedIn;
    e.finger = static_cast<int>(network);
    e.asked = login ? 1 : 0;
    return answer(e) != 0;
}

bool ReplayPlatformBackend::isNight() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Night;
    return answer(e) != 0;
}

int ReplayPlatformBackend::getCurrentDay() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Day;
    return static_cast<int>(answer(e));
}
