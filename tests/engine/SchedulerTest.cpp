/*
 * Runs the engine frame by frame and compares the frame numbers on which callbacks ran with
 * numbers worked out by hand. One step is a sixtieth of a second, so a 0.1 s interval comes due
 * after six frames. The tickers read the fixture's frame counter through a pointer when a timer
 * calls them, so a test sets up nodes and timers first, runs some frames and then looks at the
 * recorded list. Several tests change the schedule from within a callback, where the order of
 * calls inside one frame matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "actions/ActionInstant.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Scheduler.h"
#include "scene/Node.h"

using namespace eng;
using qvtest::FrameFixture;

namespace {

// Records on which frame each of its timers fired, and with which dt.
struct Ticker : Node {
    CREATE_FUNC(Ticker)
    std::vector<int> calls;
    std::vector<float> dts;
    // Points at the fixture's frame counter. Both callbacks dereference it unchecked, so it must
    // be set before the first call; tickers not made by addTicker get it by hand.
    const int* clock = nullptr;
    // Runs at the end of tick, after the call is recorded, so a callback that unschedules or
    // removes something still leaves its own frame number in calls.
    std::function<void()> onTick;
    void tick(float dt) {
        calls.push_back(*clock);
        dts.push_back(dt);
        if (onTick) onTick();
    }
    // Shares the list with tick but stores the frame negated: a call on frame 6 shows as -6, which
    // tells the two callbacks apart.
    void other(float) { calls.push_back(-*clock); }
};

class SchedulerTest : public FrameFixture {
protected:
    Ticker* addTicker() {
        auto* t = Ticker::create();
        t->clock = &frame;
        scene->addChild(t);
        return t;
    }
};

struct TimerCase {
    const char* name;
    float interval;
    // Counts the calls after the first: repeat 2 gives three calls, repeat 0 a single one.
    unsigned repeat;
    // When not zero, replaces the interval as the wait for the first call: 0.5 s puts it on frame
    // 30, and an interval of 0.1 s then gives 36 and 42.
    float delay;
    // Where the repeats are limited, this reaches past the last expected call, so that one call
    // too many would show.
    int run;
    std::vector<int> expected;
};

TEST_F(SchedulerTest, TimersFireOnExactFrames) {
    const TimerCase cases[] = {
        {"tenth of a second", 0.1f, kRepeatForever, 0, 40, {6, 12, 18, 24, 30, 36}},
        {"repeat 2 after a delay", 0.1f, 2, 0.5f, 80, {30, 36, 42}},
        {"every frame, repeat 3", 0, 3, 0, 10, {1, 2, 3, 4}},
        {"one frame interval", 1 / 60.0f, kRepeatForever, 0, 5, {1, 2, 3, 4, 5}},
        {"hint after 7 s", 0, 0, 7, 500, {420}},
        {"3 s one-shot", 0, 0, 3, 300, {180}},
        {"zero-delay one-shot", 0, 0, 0, 5, {1}},
        {"delay then every frame", 0, 2, 0.05f, 10, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame = 0;
        Ticker* t = addTicker();
        t->schedule(schedule_selector(&Ticker::tick), c.interval, c.repeat, c.delay);
        frames(c.run);
        EXPECT_EQ(t->calls, c.expected);
        // Ends this row's timers, which could otherwise keep running through the rows that follow.
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, CallbackReceivesTimeSinceItsPreviousCall) {
    Ticker* t = addTicker();
    t->schedule(schedule_selector(&Ticker::tick), 0.1f, 2, 0.5f);
    frames(50);
    ASSERT_EQ(t->dts.size(), 3u);
    EXPECT_NEAR(t->dts[0], 0.5f, 1e-5);  // the first call includes the delay
    EXPECT_NEAR(t->dts[1], 0.1f, 1e-5);
    EXPECT_NEAR(t->dts[2], 0.1f, 1e-5);
}

TEST_F(SchedulerTest, LongFrameGivesOneCallAndKeepsNoBacklog) {
    Ticker* t = addTicker();
    t->schedule(schedule_selector(&Ticker::tick), 0.1f);
    // mainLoop is called directly here, so the counter is set by hand for the ticker to record
    // frame 1.
    frame = 1;
    Director::getInstance().mainLoop(1.0f);  // ten intervals in one frame
    EXPECT_EQ(t->calls, std::vector<int>{1});
    frames(1);  // the rest stays below one interval, so not a burst of catch-up calls
    EXPECT_LE(t->calls.size(), 2u);
}

TEST_F(SchedulerTest, TimeScaleSpeedsTimersUp) {
    Ticker* t = addTicker();
    t->schedule(schedule_selector(&Ticker::tick), 0.1f, 1, 0);
    Director::getInstance().getScheduler()->setTimeScale(2);
    // At double speed a frame counts as 1/30 s, so 0.1 s passes in 3 frames. Repeat 1 allows a
    // second call on frame 6 and none on frame 9.
    frames(10);
    EXPECT_EQ(t->calls, (std::vector<int>{3, 6}));
}

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenTimersThenActions) {
    std::vector<std::string> order;
    auto& s = *Director::getInstance().getScheduler();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    for (Node* n : {a, b, c, d}) scene->addChild(n);
    // The node registered first has the largest number and must come last. c and d share priority
    // 0 and keep the order in which they were registered.
    s.scheduleUpdate(a, 5, false, [&](float) { order.push_back("a5"); });
    s.scheduleUpdate(b, -1, false, [&](float) { order.push_back("b-1"); });
    s.scheduleUpdate(c, 0, false, [&](float) { order.push_back("c0"); });
    s.scheduleUpdate(d, 0, false, [&](float) { order.push_back("d0"); });
    a->schedule([&](float) { order.push_back("timer"); }, "t");
    a->runAction(CallFunc::create([&] { order.push_back("action"); }));
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "c0", "d0", "a5", "timer", "action"}));
}

TEST_F(SchedulerTest, PausedTargetsWaitAndResume) {
    Ticker* t = addTicker();
    t->schedule(schedule_selector(&Ticker::tick), 0.1f);
    frames(6);
    t->pauseSchedulerAndActions();
    EXPECT_TRUE(Director::getInstance().getScheduler()->isTargetPaused(t));
    frames(30);
    t->resumeSchedulerAndActions();
    frames(6);
    // The 30 paused frames do not count toward the interval: 6 + 30 + 6 gives 42.
    EXPECT_EQ(t->calls, (std::vector<int>{6, 42}));

    // A node that is not in the running scene keeps its timers paused.
    RefPtr<Ticker> off = Ticker::create();  // survives the frames before it is added
    off->clock = &frame;
    off->schedule(schedule_selector(&Ticker::tick), 0);
    frames(3);
    EXPECT_TRUE(off->calls.empty());
    scene->addChild(off);
    frames(1);
    EXPECT_EQ(off->calls, std::vector<int>{frame});
}

TEST_F(SchedulerTest, ReschedulingUpdatesTheTimerInsteadOfAddingOne) {
    Ticker* t = addTicker();
    LogCapture log;
    t->schedule(schedule_selector(&Ticker::tick), 0.5f);
    t->schedule(schedule_selector(&Ticker::tick), 0.1f);
    // Only the second call finds a timer already there and logs a line. Its 0.1 s replaces the 0.5
    // s, which would not come due before frame 30.
    EXPECT_EQ(log.lines().size(), 1u);
    frames(12);
    EXPECT_EQ(t->calls, (std::vector<int>{6, 12}));
}

TEST_F(SchedulerTest, OneShotThatReArmsItselfKeepsRunning) {
    // The play layer's 3-second window schedules itself once again each time.
    Ticker* t = addTicker();
    // Re-arms from inside the callback of the shot that is just ending, so finishing that shot
    // must not discard the new one.
    t->onTick = [t] { t->scheduleOnce(schedule_selector(&Ticker::tick), 3); };
    t->scheduleOnce(schedule_selector(&Ticker::tick), 3);
    frames(600);
    EXPECT_EQ(t->calls, (std::vector<int>{180, 360, 540}));
}

TEST_F(SchedulerTest, RemovalDuringTickIsSafeAndFinal) {
    // A timer unscheduling itself fires once although it repeats forever.
    Ticker* self = addTicker();
    self->onTick = [self] { self->unschedule(schedule_selector(&Ticker::tick)); };
    self->schedule(schedule_selector(&Ticker::tick), 0.1f);

    // An earlier timer removes a later one due in the same frame: it never fires.
    Ticker* killer = addTicker();
    Ticker* victim = addTicker();
    killer->onTick = [victim] { victim->unscheduleAllSelectors(); };
    killer->schedule(schedule_selector(&Ticker::tick), 0.1f, 0, 0);
    // Both timers are due on frame 6, and the killer's was scheduled first, so it runs first.
    victim->schedule(schedule_selector(&Ticker::other), 0.1f);

    // A timer whose callback destroys its own node.
    Ticker* doomed = addTicker();
    doomed->onTick = [doomed] { doomed->removeFromParent(); };
    doomed->schedule(schedule_selector(&Ticker::tick), 0);
    // A second timer on the same node, due in the very tick in which the first one removes that
    // node.
    doomed->schedule(schedule_selector(&Ticker::other), 0);

    frames(30);
    EXPECT_EQ(self->calls, std::vector<int>{6});
    EXPECT_EQ(killer->calls, std::vector<int>{6});
    EXPECT_TRUE(victim->calls.empty());
}

TEST_F(SchedulerTest, TimerAddedDuringTickFiresFromTheNextTick) {
    Ticker* t = addTicker();
    Ticker* late = addTicker();
    t->onTick = [late] { late->schedule(schedule_selector(&Ticker::tick), 0); };
    // On frame 1 this gives late an every-frame timer, whose first call comes on frame 2 and not
    // later within frame 1.
    t->scheduleOnce(schedule_selector(&Ticker::tick), 0);
    frames(3);
    EXPECT_EQ(t->calls, std::vector<int>{1});
    EXPECT_EQ(late->calls, (std::vector<int>{2, 3}));
}

TEST_F(SchedulerTest, KeyedLambdaTimers) {
    Node* n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule([&](float) { ++a; }, "a", 0.1f);
    n->scheduleOnce([&](float) { ++b; }, 0.05f, "b");
    EXPECT_TRUE(n->isScheduled("a"));
    frames(12);
    // 0.1 s comes due on frames 6 and 12, 0.05 s once on frame 3.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(n->isScheduled("b"));  // a finished one-shot is gone
    n->unschedule("a");
    frames(12);
    EXPECT_EQ(a, 2);
}

TEST_F(SchedulerTest, CleanupRemovesEveryTimerOfTheSubtree) {
    Ticker* parent = addTicker();
    auto* child = Ticker::create();
    child->clock = &frame;
    parent->addChild(child);
    parent->scheduleUpdate();
    parent->schedule(schedule_selector(&Ticker::tick), 0);
    child->schedule(schedule_selector(&Ticker::tick), 0);
    auto& s = *Director::getInstance().getScheduler();
    // removeFromParent gives up the scene's reference. This one keeps the parent, and through it
    // the child, alive for the checks below.
    parent->retain();
    parent->removeFromParent();  // with cleanup
    EXPECT_FALSE(s.isScheduled(schedule_selector(&Ticker::tick), parent));
    EXPECT_FALSE(s.isScheduled(schedule_selector(&Ticker::tick), child));
    scene->addChild(parent);
    // Back in the running scene, timers that had merely been paused would fire again; empty lists
    // show that they are gone.
    frames(2);
    EXPECT_TRUE(parent->calls.empty());
    EXPECT_TRUE(child->calls.empty());
    parent->release();
}

}  // namespace
