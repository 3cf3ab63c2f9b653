/*
 * Runs timed actions, and the ones that compose them, by turning elapsed time into a progress from
 * 0 to 1. The base step advances the clock and hands the progress to update; Sequence, Spawn and
 * Repeat turn it back into seconds and work out a progress for each child, while RepeatForever
 * overrides step and drives its child's own clock. Composites retain their children when built and
 * release them when destroyed. startWithTarget has to come before stepping, since it resets the
 * clock and the bookkeeping of the run. A child's update may stop the whole action, so target_ is
 * tested before any more state is touched.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
// Keeps the order and drops the nulls, because the constructors call retain and getDuration on
// every entry without a test.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : in)
        if (a) out.push_back(a);
    return out;
}

// Running state such as elapsed time lives in the action object, so a copy needs children of its
// own; two parents sharing one would overwrite each other's progress.
std::vector<FiniteTimeAction*> clones(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : in) out.push_back(a->clone());
    return out;
}
}  // namespace

// ---- ActionInterval ----

ActionInterval::ActionInterval(float duration) {
    // A negative duration becomes 0, which counts as done at once: 0 >= 0 - 1e-6.
    duration_ = std::max(0.0f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    // The 0.0 is never multiplied in: stepIntervalClock returns 1 for a zero duration before it
    // uses the inverse.
    invDuration_ = duration_ > 0 ? 1.0 / duration_ : 0.0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    update(stepIntervalClock(firstTick_, elapsed_, dt, duration_, invDuration_));
}

bool ActionInterval::isDone() const {
    // This is the same slack the clock uses, so the step that yields progress 1 is also the one
    // after which the action is done.
    return elapsed_ >= duration_ - kActionTimeSlack;
}

// ---- Sequence ----

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    // Summed in double so that the end times stay exact over many parts. Durations 1, 0 and 2 give
    // the ends 1, 1 and 3.
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        const double d = a->getDuration();
        total += d;
        parts_.push_back({a, total, d > 0 ? 1.0 / d : 0.0});
    }
    // Rounding to float can leave this slightly off the last part's end; update closes all parts
    // at t >= 1, so none is left open.
    duration_ = static_cast<float>(total);
}

Sequence::~Sequence() {
    for (Part& p : parts_) p.action->release();
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(withoutNulls(actions)));
}

std::vector<FiniteTimeAction*> Sequence::actions() const {
    std::vector<FiniteTimeAction*> out;
    for (const Part& p : parts_) out.push_back(p.action);
    return out;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started here. update starts each one when its turn comes, so it begins from the
    // node as the earlier parts left it.
    next_ = 0;
    open_ = false;
}

void Sequence::stop() {
    if (open_) {
        // Cleared first, so that a second stop arriving from within the part's own stop finds
        // nothing open.
        open_ = false;
        parts_[next_ - 1].action->stop();
    }
    ActionInterval::stop();
}

// Continues with the open part and closes as many parts as the time has passed. With durations 1,
// 0 and 2, t = 0.5 gives now = 1.5: the first two parts finish in this call and the third gets
// (1.5 - (3 - 2)) * 0.5 = 0.25. A finished part is not reopened by a smaller t.
void Sequence::update(float t) {
    const double now = t >= 1 ? duration_ : t * static_cast<double>(duration_);
    for (;;) {
        if (!open_) {
            if (next_ >= parts_.size()) return;  // every part has finished
            parts_[next_++].action->startWithTarget(target_);
            open_ = true;
        }
        const Part& part = parts_[next_ - 1];
        FiniteTimeAction* a = part.action;
        if (t >= 1 || now >= part.end - kActionTimeSlack) {
            // The part ends within this step: it gets its final value before the
            // next one starts, so an instant action in between is never skipped.
            a->update(1);
            if (!target_) return;  // stopped from inside the part
            open_ = false;
            a->stop();
            continue;
        }
        const double d = a->getDuration();
        a->update(partProgress(now, part.end, d, part.invDuration));
        return;
    }
}

Sequence* Sequence::clone() const {
    return createWithVector(clones(actions()));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    // The test comes before the decrement, so the unsigned index runs from the last part down to 0
    // and the loop is skipped when there are no parts.
    for (std::size_t i = parts_.size(); i-- > 0;) {
        FiniteTimeAction* r = parts_[i].action->reverse();
        // One part without a reverse makes the whole sequence irreversible.
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return createWithVector(rev);
}

// ---- Spawn ----

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(actions), finished_(actions.size(), 0) {
    float longest = 0;
    for (FiniteTimeAction* a : actions_) {
        a->retain();
        longest = std::max(longest, a->getDuration());
    }
    duration_ = longest;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(withoutNulls(actions)));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The flags are left set by the previous run; without this reset a restarted spawn would skip
    // its children.
    std::fill(finished_.begin(), finished_.end(), 0);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Children that ended earlier were already stopped by update, so only the rest are stopped
        // here.
        if (!finished_[i]) {
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = t >= 1 ? duration_ : t * static_cast<double>(duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const double d = a->getDuration();
        // With durations 1 and 4, t = 0.5 gives now = 2: the first child ends, the second gets 2 /
        // 4 = 0.5. The d <= 0 case ends instant children on the first update and keeps the
        // division below from seeing 0.
        const bool ends = t >= 1 || d <= 0 || now >= d - kActionTimeSlack;
        a->update(ends ? 1.0f : clampProgress(now / d));
        // stop has then marked and stopped the remaining children, so going on would stop this one
        // twice.
        if (!target_) return;
        if (ends) {
            finished_[i] = 1;
            a->stop();
        }
    }
}

Spawn* Spawn::clone() const {
    return createWithVector(clones(actions_));
}

Spawn* Spawn::reverse() const {
    // Each part is reversed on its own and padded so that they all end together.
    std::vector<FiniteTimeAction*> rev;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        // For durations 1 and 3, the shorter child finished 2 s early going forward, so its
        // reverse waits 2 s first.
        if (r->getDuration() < duration_)
            r = Sequence::create(DelayTime::create(duration_ - r->getDuration()), r);
        rev.push_back(r);
    }
    return createWithVector(rev);
}

// ---- Repeat ----

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)),
      inner_(action),
      times_(times) {
    inner_->retain();
}

Repeat::~Repeat() {
    inner_->release();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    assert(action);
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    open_ = false;
    // The first round opens here and later ones in update. With 0 times nothing opens, and update
    // has nothing to do.
    if (times_ > 0) {
        inner_->startWithTarget(target);
        open_ = true;
    }
}

void Repeat::stop() {
    if (open_) {
        open_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double d = inner_->getDuration();
    const double now = t >= 1 ? duration_ : t * static_cast<double>(duration_);
    while (completed_ < times_) {
        if (!open_) {
            inner_->startWithTarget(target_);
            open_ = true;
        }
        // With d = 2 and three rounds, t = 0.5 gives now = 3: round one ends at 2, and round two
        // gets (3 - 2) / 2 = 0.5.
        const double end = d * (completed_ + 1);
        // An inner action of zero length runs all its rounds within the first update.
        if (t >= 1 || d <= 0 || now >= end - kActionTimeSlack) {
            inner_->update(1);
            if (!target_) return;
            open_ = false;
            inner_->stop();
            ++completed_;
            continue;
        }
        inner_->update(clampProgress((now - d * completed_) / d));
        return;
    }
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// ---- RepeatForever ----

RepeatForever::RepeatForever(ActionInterval* action) : ActionInterval(0), inner_(action) {
    inner_->retain();
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    assert(action);
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    // Read before the restart resets elapsed. It can be slightly negative, because isDone accepts
    // an end up to the slack early.
    const double overshoot = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    // A zero-length body runs once per frame rather than spinning here.
    if (inner_->getDuration() <= 0) return;
    // The first step after a start ignores dt, so this one uses it up; otherwise the overshoot
    // would be lost.
    inner_->step(0);
    if (!target_) return;
    // At most one cycle is closed per call. With a 1 s body at elapsed 2.5, 1.5 is carried over,
    // and the next frame closes another cycle.
    if (overshoot > 0) inner_->step(static_cast<float>(overshoot));
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

}  // namespace eng
