#pragma once
// Actions that take time, and the ones that compose them: Sequence, Spawn,
// Repeat, RepeatForever, DelayTime.
#include <algorithm>
#include <vector>

#include "actions/Action.h"

namespace eng {

// Progress within this much of the end counts as the end, so that a 1 s action
// stepped by sixty float 1/60 s frames lands on its end value exactly on time.
constexpr double kActionTimeSlack = 1e-6;

// The clock every interval action keeps, written once for the action classes
// and for the action manager's compact stepping (which must match them to the
// bit). Progress is clamped to 0…1.
inline float clampProgress(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}
// One step: the first after starting stays at elapsed 0, every later one adds
// dt. The progress is elapsed / duration, 1 within kActionTimeSlack of the end
// and for a duration of 0.
inline float stepIntervalClock(bool& firstTick, double& elapsed, float dt, float duration,
                               double invDuration) {
    if (firstTick) {
        firstTick = false;
        elapsed = 0;
    } else {
        elapsed += dt;
    }
    if (duration > 0 && elapsed < duration - kActionTimeSlack)
        return clampProgress(elapsed * invDuration);
    return 1.0f;
}
// The progress of a sequence's part of `duration` ending at `end`, at `now`
// (the sequence's own time), `invDuration` being 1 / duration.
inline float partProgress(double now, double end, double duration, double invDuration) {
    return duration > 0 ? clampProgress((now - (end - duration)) * invDuration) : 1.0f;
}

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // The first step after starting applies the start value (elapsed 0); every
    // later one adds dt. t = min(1, elapsed / duration), 1 for a duration of 0.
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    explicit ActionInterval(float duration);
    double elapsed_ = 0;
    double invDuration_ = 0;  // set when starting: a multiply per step, not a divide
    bool firstTick_ = true;
};

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) runs them one after the other; null entries are
    // skipped (so the old style with a trailing nullptr works too).
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return createWithVector({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions() const;
    struct Part {
        FiniteTimeAction* action;
        double end;          // when it ends within the sequence
        double invDuration;  // 1 / its duration (0 for an instant part)
    };
    // Most sequences have two parts (there and back, wait then call): those
    // are kept inside the sequence, so stepping it reads no other block.
    class Parts {
    public:
        void push_back(const Part& p) {
            if (more_.empty() && count_ < kInline) {
                inline_[count_++] = p;
                return;
            }
            if (more_.empty()) more_.assign(inline_, inline_ + count_);
            more_.push_back(p);
            ++count_;
        }
        std::size_t size() const { return count_; }
        Part& operator[](std::size_t i) { return data()[i]; }
        const Part& operator[](std::size_t i) const { return data()[i]; }
        Part* begin() { return data(); }
        Part* end() { return data() + count_; }
        const Part* begin() const { return data(); }
        const Part* end() const { return data() + count_; }

    private:
        static constexpr std::size_t kInline = 2;
        Part* data() { return more_.empty() ? inline_ : more_.data(); }
        const Part* data() const { return more_.empty() ? inline_ : more_.data(); }
        Part inline_[kInline] = {};
        std::vector<Part> more_;
        std::size_t count_ = 0;
    };
    Parts parts_;
    std::size_t next_ = 0;  // the part to start when the open one finishes
    bool open_ = false;     // parts_[next_ - 1] is started and not finished
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return createWithVector({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<char> finished_;
};

// Runs an action `times` times in all.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* inner_;
    unsigned times_;
    unsigned completed_ = 0;
    bool open_ = false;
};

// Restarts its action whenever it ends, carrying the overshoot over so that
// the cycle keeps its exact length. Never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_; }

    // The action manager steps the common actions from their parameters.
    friend struct ActionLaneReader;

protected:
    explicit RepeatForever(ActionInterval* action);
    ActionInterval* inner_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return create(duration_); }

protected:
    using ActionInterval::ActionInterval;
};

}  // namespace eng
