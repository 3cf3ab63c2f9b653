#pragma once
// Per-frame updates and interval timers, driven by Director::mainLoop.
//
// Targets are not retained: a node unschedules itself on cleanup and on
// destruction. Everything may be changed from inside a callback: timers added
// during a tick fire from the next tick on, timers removed during a tick never
// fire again, and a callback may even destroy its own target.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Selectors.h"

namespace eng {

class ActionManager;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `fn` every frame. Lower priorities run first; equal ones in the order
    // they were scheduled. A target has at most one per-frame update.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback fn);
    void unscheduleUpdate(Ref* target);

    // A timer calls its callback after `delay` (if > 0), then every `interval`
    // (0 = every frame); `repeat` further calls follow the first one, so n gives
    // n + 1 calls in all (kRepeatForever never stops). The callback receives the
    // time since its previous call (the first time: since scheduling).
    // Scheduling one that exists already re-arms it with the new settings.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(Callback fn, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;
    bool isScheduled(const std::string& key, Ref* target) const;

    // Removes the target's timers and its per-frame update.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Multiplies every dt handed to update (slow motion, fast forward).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Stepped by the scheduler after the timers, as the last part of update.
    void setActionManager(ActionManager* manager) { actionManager_ = manager; }

    // One tick: per-frame updates, then timers, then actions.
    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    struct TimerTarget;

    Timer* findTimer(const TimerTarget* tt, SEL_SCHEDULE selector, const std::string* key) const;
    void addTimer(Ref* target, SEL_SCHEDULE selector, Callback fn, const std::string* key,
                  float interval, unsigned repeat, float delay, bool paused);
    void removeTimer(TimerTarget* tt, Timer* timer);
    void removeTimerTarget(TimerTarget* tt);
    void removeUpdateEntry(UpdateEntry* entry);
    void runUpdates(float dt);
    void runTimers(float dt);
    void collectGarbage();

    std::vector<UpdateEntry*> updates_;  // sorted by (priority, order of scheduling)
    std::unordered_map<Ref*, UpdateEntry*> updateIndex_;
    std::vector<UpdateEntry*> pendingUpdates_;  // scheduled during a tick

    std::vector<TimerTarget*> timerTargets_;
    std::unordered_map<Ref*, TimerTarget*> timerIndex_;

    ActionManager* actionManager_ = nullptr;
    float timeScale_ = 1.0f;
    bool ticking_ = false;
    bool garbage_ = false;  // something was removed or added during the tick
    std::uint64_t tick_ = 0;
    std::uint64_t updateSerial_ = 0;
};

}  // namespace eng
