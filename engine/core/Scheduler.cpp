/*
 * Runs per-frame callbacks and interval timers once per update, then steps the action manager. The
 * vectors own the records and hold the order of calling, while the two indexes find the live
 * record of a target. Outside a tick, changes reach the vectors at once. While ticking_ is set,
 * removals only flag records, new per-frame updates wait in pendingUpdates_, and new timers are
 * appended but skipped through bornTick. collectGarbage settles all this after the loops, so the
 * record a callback runs from stays in memory until that callback has returned.
 */
#include "core/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "actions/ActionManager.h"
#include "base/Log.h"

namespace eng {

namespace {
// Frame times are sums of 1/60 s in float; this slack lets a 0.1 s timer fire on
// frame 6 and a 7 s one on frame 420 instead of one frame late.
constexpr double kTimeSlack = 1e-6;
}  // namespace

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    Callback fn;
    bool paused = false;
    bool removed = false;
};

// Exactly one of selector and fn is set, and key is used only together with fn. executed is
// compared with repeat to find the last call; useDelay stays true until the delay has run out
// once.
struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;
    Callback fn;
    std::string key;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;    // towards the next call, remainder kept
    double sinceLast = 0;  // handed to the callback
    unsigned repeat = 0;
    unsigned executed = 0;
    bool useDelay = false;
    bool removed = false;
    std::uint64_t bornTick = 0;  // a timer never fires in the tick that made it
};

// The timers of one target share its paused flag. Once removed is set the index entry is gone, so
// the target can get a fresh record within the same tick.
struct Scheduler::TimerTarget {
    Ref* target = nullptr;
    std::vector<Timer*> timers;
    bool paused = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (UpdateEntry* e : updates_) delete e;
    for (UpdateEntry* e : pendingUpdates_) delete e;
    for (TimerTarget* tt : timerTargets_) {
        for (Timer* t : tt->timers) delete t;
        delete tt;
    }
}

// ---- per-frame updates ----

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback fn) {
    assert(target && fn);
    if (!target || !fn) return;
    if (updateIndex_.count(target)) return;  // one per target; the first one stays
    auto tt = timerIndex_.find(target);
    // If the target's timers are paused, its update starts paused too, whatever the caller passed.
    auto* e = new UpdateEntry{target, priority, std::move(fn),
                              paused || (tt != timerIndex_.end() && tt->second->paused), false};
    updateIndex_[target] = e;
    if (ticking_) {
        // Joins the list after this tick so that the loop over it stays valid.
        pendingUpdates_.push_back(e);
        return;
    }
    // upper_bound goes past equal priorities: into -1, 0, 0, 5 a new 0 lands just before the 5,
    // which keeps the order of scheduling.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const UpdateEntry* x) { return p < x->priority; });
    updates_.insert(pos, e);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = updateIndex_.find(target);
    if (it == updateIndex_.end()) return;
    UpdateEntry* e = it->second;
    // The index forgets the entry at once, even during a tick, so a target can schedule a new
    // update from the very callback that removed the old one.
    updateIndex_.erase(it);
    removeUpdateEntry(e);
}

void Scheduler::removeUpdateEntry(UpdateEntry* e) {
    if (ticking_) {
        // Deleting here could destroy the callback that is running right now, and erasing would
        // shift the list under runUpdates.
        e->removed = true;
        garbage_ = true;
        return;
    }
    auto it = std::find(updates_.begin(), updates_.end(), e);
    if (it != updates_.end()) updates_.erase(it);
    delete e;
}

// ---- timers ----

Scheduler::Timer* Scheduler::findTimer(const TimerTarget* tt, SEL_SCHEDULE selector,
                                       const std::string* key) const {
    for (Timer* t : tt->timers) {
        // Timers removed during a tick stay in the list until it ends; skipping them makes
        // isScheduled false right after unschedule.
        if (t->removed) continue;
        if (key ? (!t->selector && t->key == *key) : (t->selector == selector)) return t;
    }
    return nullptr;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused) {
    assert(selector && target);
    if (!selector || !target) return;
    addTimer(target, selector, nullptr, nullptr, interval, repeat, delay, paused);
}

void Scheduler::schedule(Callback fn, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    assert(fn && target && !key.empty());
    if (!fn || !target || key.empty()) return;
    addTimer(target, nullptr, std::move(fn), &key, interval, repeat, delay, paused);
}

void Scheduler::addTimer(Ref* target, SEL_SCHEDULE selector, Callback fn, const std::string* key,
                         float interval, unsigned repeat, float delay, bool paused) {
    TimerTarget* tt;
    auto found = timerIndex_.find(target);
    if (found != timerIndex_.end()) {
        // The record's own paused flag stands and the argument is ignored: a new timer on a target
        // with running timers runs even if paused was passed as true.
        tt = found->second;
    } else {
        auto up = updateIndex_.find(target);
        tt = new TimerTarget{
            target, {}, paused || (up != updateIndex_.end() && up->second->paused), false};
        timerTargets_.push_back(tt);
        timerIndex_[target] = tt;
    }

    if (Timer* old = findTimer(tt, selector, key)) {
        // Never a second copy. The old one is retired rather than edited in place:
        // this may run inside that very timer's callback (a one-shot that re-arms
        // itself), and it must then keep running on the new settings.
        eng::log("Scheduler: timer already scheduled, updating interval from %.4f to %.4f",
                 old->interval, static_cast<double>(interval));
        old->removed = true;
        garbage_ = true;
        if (!ticking_) {
            tt->timers.erase(std::find(tt->timers.begin(), tt->timers.end(), old));
            delete old;
        }
    }

    auto* t = new Timer;
    t->selector = selector;
    t->fn = std::move(fn);
    if (key) t->key = *key;
    // Negative values become 0, and so does NaN, because std::max returns its first argument when
    // the comparison fails. Interval 0 fires on each tick; delay 0 starts directly with the first
    // interval.
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->useDelay = t->delay > 0;
    // update raises tick_ before its loops, so a timer made between ticks is eligible in the next
    // one, while a timer made inside a tick is skipped there and counts none of that tick's dt.
    t->bornTick = tick_;
    tt->timers.push_back(t);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    auto it = timerIndex_.find(target);
    if (it == timerIndex_.end()) return;
    if (Timer* t = findTimer(it->second, selector, nullptr)) removeTimer(it->second, t);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    auto it = timerIndex_.find(target);
    if (it == timerIndex_.end()) return;
    if (Timer* t = findTimer(it->second, nullptr, &key)) removeTimer(it->second, t);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    auto it = timerIndex_.find(target);
    return it != timerIndex_.end() && findTimer(it->second, selector, nullptr);
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    auto it = timerIndex_.find(target);
    return it != timerIndex_.end() && findTimer(it->second, nullptr, &key);
}

void Scheduler::removeTimer(TimerTarget* tt, Timer* t) {
    if (ticking_) {
        t->removed = true;
        garbage_ = true;
        return;
    }
    tt->timers.erase(std::find(tt->timers.begin(), tt->timers.end(), t));
    delete t;
    // The paused flag goes with the last timer's record, so a later schedule takes it from its
    // argument or from the target's per-frame update.
    if (tt->timers.empty()) removeTimerTarget(tt);
}

void Scheduler::removeTimerTarget(TimerTarget* tt) {
    auto idx = timerIndex_.find(tt->target);
    if (idx != timerIndex_.end() && idx->second == tt) timerIndex_.erase(idx);
    if (ticking_) {
        tt->removed = true;
        for (Timer* t : tt->timers) t->removed = true;
        garbage_ = true;
        return;
    }
    timerTargets_.erase(std::find(timerTargets_.begin(), timerTargets_.end(), tt));
    for (Timer* t : tt->timers) delete t;
    delete tt;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    unscheduleUpdate(target);
    auto it = timerIndex_.find(target);
    if (it != timerIndex_.end()) removeTimerTarget(it->second);
}

void Scheduler::unscheduleAll() {
    // In the order of scheduling, never the index's (address) order.
    std::vector<Ref*> targets;
    for (const UpdateEntry* e : updates_)
        if (!e->removed) targets.push_back(e->target);
    for (const UpdateEntry* e : pendingUpdates_)
        if (!e->removed) targets.push_back(e->target);
    for (const TimerTarget* tt : timerTargets_)
        if (!tt->removed) targets.push_back(tt->target);
    // Collected first because unscheduling edits the lists walked above. A target with both an
    // update and timers is listed twice, and its second turn finds nothing to do.
    for (Ref* t : targets) unscheduleAllForTarget(t);
}

// ---- pausing ----

void Scheduler::pauseTarget(Ref* target) {
    if (auto it = timerIndex_.find(target); it != timerIndex_.end()) it->second->paused = true;
    if (auto it = updateIndex_.find(target); it != updateIndex_.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (auto it = timerIndex_.find(target); it != timerIndex_.end()) it->second->paused = false;
    if (auto it = updateIndex_.find(target); it != updateIndex_.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    if (auto it = timerIndex_.find(target); it != timerIndex_.end()) return it->second->paused;
    if (auto it = updateIndex_.find(target); it != updateIndex_.end()) return it->second->paused;
    return false;
}

// ---- the tick ----

void Scheduler::update(float dt) {
    dt *= timeScale_;
    ++tick_;
    ticking_ = true;
    runUpdates(dt);
    runTimers(dt);
    // Cleared before the actions run, so that whatever they unschedule is deleted directly; no
    // collectGarbage would follow in this tick to sweep up flagged records.
    ticking_ = false;
    if (garbage_ || !pendingUpdates_.empty()) collectGarbage();
    // Actions are a system step of their own, after every timer of the frame.
    if (actionManager_) actionManager_->update(dt);
}

void Scheduler::runUpdates(float dt) {
    // Entries scheduled during the loop wait in pendingUpdates_, so the list does
    // not move under us; removed ones are only flagged.
    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        UpdateEntry* e = updates_[i];
        if (!e->removed && !e->paused) e->fn(dt);
    }
}

void Scheduler::runTimers(float dt) {
    // Targets added by callbacks land beyond n and wait for the next tick. Indexing stays valid
    // when the vector grows.
    for (std::size_t i = 0, n = timerTargets_.size(); i < n; ++i) {
        TimerTarget* tt = timerTargets_[i];
        // Index loop: a callback may append to tt->timers (that may reallocate).
        for (std::size_t j = 0; j < tt->timers.size(); ++j) {
            // Checked again before each timer, since the previous callback may have paused or
            // unscheduled the whole target. A paused target's timers gather no time.
            if (tt->removed || tt->paused) break;
            Timer* t = tt->timers[j];
            if (t->removed || t->bornTick == tick_) continue;

            t->elapsed += dt;
            t->sinceLast += dt;
            bool fire = false;
            if (t->useDelay) {
                if (t->elapsed >= t->delay - kTimeSlack) {
                    fire = true;
                    // The overshoot counts towards the first interval: with delay 1 and interval
                    // 0.25, firing at 1.1 leaves 0.1, so the next call is due 0.15 later.
                    t->elapsed -= t->delay;
                    t->useDelay = false;
                }
            } else if (t->elapsed >= t->interval - kTimeSlack) {
                fire = true;
                // With interval 0.5 and a first frame of 1.7, 1.2 remains here and fmod below cuts
                // it to 0.2: one call, which is told 1.7.
                t->elapsed -= t->interval;
            }
            if (!fire) continue;
            // One call per tick at most: after a long frame the rest is dropped
            // down below one interval instead of firing again and again.
            if (t->elapsed >= t->interval)
                t->elapsed = t->interval > 0 ? std::fmod(t->elapsed, t->interval) : 0.0;

            float since = static_cast<float>(t->sinceLast);
            t->sinceLast = 0;
            // Counted before the test below, so repeat 0 ends with the first call and repeat 2
            // with the third.
            ++t->executed;
            // A finished timer is gone before its last call, so that the callback
            // can schedule the same selector again (it then gets a fresh timer).
            if (t->repeat != kRepeatForever && t->executed > t->repeat) {
                t->removed = true;
                garbage_ = true;
            }
            // The callback may destroy the target, so tt->target must not be used after it. tt and
            // t themselves live until collectGarbage.
            if (t->selector)
                (tt->target->*(t->selector))(since);
            else
                t->fn(since);
        }
    }
}

// Must run only after both loops are done. remove_if applies its predicate exactly once to each
// element, so a flagged record is deleted once, and the erase then drops the leftover pointers.
void Scheduler::collectGarbage() {
    garbage_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](UpdateEntry* e) {
                                      if (!e->removed) return false;
                                      delete e;
                                      return true;
                                  }),
                   updates_.end());
    std::vector<UpdateEntry*> pending;
    pending.swap(pendingUpdates_);
    for (UpdateEntry* e : pending) {
        if (e->removed) {
            delete e;
            continue;
        }
        // Pending entries come in the order of scheduling and go behind equal priorities, just as
        // scheduleUpdate places them outside a tick.
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), e->priority,
                                    [](int p, const UpdateEntry* x) { return p < x->priority; });
        updates_.insert(pos, e);
    }

    timerTargets_.erase(std::remove_if(timerTargets_.begin(), timerTargets_.end(),
                                       [this](TimerTarget* tt) {
                                           auto& ts = tt->timers;
                                           ts.erase(std::remove_if(ts.begin(), ts.end(),
                                                                   [](Timer* t) {
                                                                       if (!t->removed)
                                                                           return false;
                                                                       delete t;
                                                                       return true;
                                                                   }),
                                                    ts.end());
                                           // A record emptied by unscheduling its timers one by
                                           // one goes as well, unless a callback added a new timer
                                           // to it in the same tick.
                                           if (!tt->removed && !ts.empty()) return false;
                                           auto idx = timerIndex_.find(tt->target);
                                           // A target removed and scheduled again within the tick
                                           // has a newer record in the index, and that entry must
                                           // stay.
                                           if (idx != timerIndex_.end() && idx->second == tt)
                                               timerIndex_.erase(idx);
                                           for (Timer* t : ts) delete t;
                                           delete tt;
                                           return true;
                                       }),
                        timerTargets_.end());
}

}  // namespace eng
