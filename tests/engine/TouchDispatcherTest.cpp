/*
 * Drives the touch dispatcher with short scripts and compares the calls its handlers receive with
 * an expected trace. A script step goes through play() to the dispatcher, which calls a Recorder;
 * the Recorder reports to its Stage, which appends to the trace and then runs the hooks that add,
 * remove, destroy or cancel in the middle of a dispatch. Later tests look at registration,
 * switched-off dispatch and the locations a touch reports. The dispatcher is one shared object, so
 * the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"

using namespace eng;

namespace {

// What a handler does from inside one of its callbacks.
enum class Act { RemoveSelf, Remove, Destroy, Add, Cancel };

// One planned reaction: whenever `owner` gets the callback `phase`, `act` is carried out. A hook
// is not used up, so it fires again on each later matching callback.
struct Hook {
    std::string owner;
    char phase;  // 'b', 'm', 'e' or 'c'
    Act act;
    std::string other = {};  // the handler acted on (Remove, Destroy, Add)
    int priority = 0;        // for Add
};

// `claims` is what the handler answers in onTouchBegan, while `swallows` is given to the
// dispatcher at registration. A touch is hidden from later handlers only when both are true.
struct HandlerSetup {
    std::string name;
    int priority;
    bool swallows;
    bool claims;
};

// Stage stores pointers to Recorder and Recorder calls back into Stage, so one of them has to be
// named ahead.
class Recorder;

// Owns the handlers and the trace; hooks run here, not in the handlers, so a
// handler that destroys itself leaves nothing of its own running.
class Stage {
public:
    // A destructor's body runs before its members are destroyed, so the handlers are taken off the
    // dispatcher while they and the trace still exist.
    ~Stage() { TouchDispatcher::getInstance().removeAllDelegates(); }
    void add(const HandlerSetup& h);
    void event(const std::string& who, char phase, int id);

    // Erasing an entry destroys the handler at once; the Destroy hook and the tests rely on that.
    std::map<std::string, std::unique_ptr<Recorder>> handlers;
    std::vector<Hook> hooks;
    std::string trace;
};

class Recorder : public TouchDelegate {
public:
    Recorder(Stage* stage, std::string name, bool claims)
        : stage_(stage), name_(std::move(name)), claims_(claims) {}
    bool onTouchBegan(Touch* t) override {
        const bool claims = claims_;  // read first: the hook may destroy us
        stage_->event(name_, 'b', t->getID());
        return claims;
    }
    void onTouchMoved(Touch* t) override { stage_->event(name_, 'm', t->getID()); }
    void onTouchEnded(Touch* t) override { stage_->event(name_, 'e', t->getID()); }
    void onTouchCancelled(Touch* t) override { stage_->event(name_, 'c', t->getID()); }

private:
    Stage* stage_;
    std::string name_;
    bool claims_;
};

// A name already on the stage keeps its Recorder and is only registered again, so the `claims` of
// a second setup has no effect.
void Stage::add(const HandlerSetup& h) {
    auto& slot = handlers[h.name];
    if (!slot) slot = std::make_unique<Recorder>(this, h.name, h.claims);
    TouchDispatcher::getInstance().addTargetedDelegate(slot.get(), h.priority, h.swallows);
}

// Adds one entry such as "Ab1" (handler A, began, finger 1) before running the hooks, so whatever
// a hook causes shows up after the call that caused it.
void Stage::event(const std::string& who, char phase, int id) {
    trace += (trace.empty() ? "" : " ") + who + phase + std::to_string(id);
    auto& d = TouchDispatcher::getInstance();
    // The loop and the `h` used inside it refer to this local copy, not to the stage's own list.
    const std::vector<Hook> now = hooks;
    for (const Hook& h : now) {
        if (h.owner != who || h.phase != phase) continue;
        switch (h.act) {
            case Act::RemoveSelf:
                d.removeDelegate(handlers[who].get());
                break;
            case Act::Remove:
                d.removeDelegate(handlers[h.other].get());
                break;
            case Act::Destroy:
                handlers.erase(h.other);
                // `who` refers to the name stored inside the calling Recorder. If that is the one
                // just erased, another turn of the loop would compare against a destroyed string.
                return;  // may be ourselves
            case Act::Add:
                // A handler added by a hook claims what it is offered and never swallows, so it
                // can't hide a touch from the others.
                add({h.other, h.priority, false, true});
                break;
            case Act::Cancel:
                d.cancelTouch(id);
                break;
        }
    }
}

// Script: "b1" begins finger 1, "m1" moves it, "e1" ends it, "c1" cancels it,
// "C" cancels every finger.
void play(const std::string& script) {
    auto& d = TouchDispatcher::getInstance();
    std::istringstream in(script);
    std::string step;
    float x = 0;
    while (in >> step) {
        // The point moves by one in both directions at each step, so a move never repeats the
        // previous location. The trace holds only finger ids, so the values don't matter to it.
        x += 1;
        // "b12" gives finger 12; "C" has no number and gets 0, which its branch doesn't use.
        const int id = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
        switch (step[0]) {
            case 'b':
                d.beginTouch(id, {x, x});
                break;
            case 'm':
                d.moveTouch(id, {x, x});
                break;
            case 'e':
                d.endTouch(id, {x, x});
                break;
            case 'c':
                d.cancelTouch(id);
                break;
            case 'C':
                d.cancelAllTouches();
                break;
        }
    }
}

// One row of the table: the handlers to register, the hooks to arm, the script to play and the
// trace it has to leave.
struct Case {
    const char* name;
    std::vector<HandlerSetup> handlers;  // registered in this order
    std::vector<Hook> hooks;
    const char* script;
    const char* expected;  // handler, phase, finger id
};

// Handlers are {name, priority, swallows, claims when asked}.
const Case kCases[] = {
    {"AscendingPriority",
     {{"D", 10, false, false},
      {"B", -2, false, false},
      {"C", 1, false, false},
      {"A", INT_MIN + 1, false, false},
      {"Z", 0, false, false}},
     {},
     "b1 m1 e1",
     "Ab1 Bb1 Zb1 Cb1 Db1"},
    {"LaterAddedFirstAtEqualPriority",
     {{"A", 1, false, false},
      {"B", 1, false, false},
      {"C", 1, false, false},
      {"L", 0, false, false}},
     {},
     "b1",
     "Lb1 Cb1 Bb1 Ab1"},
    {"SwallowingClaimerHidesTheTouch",
     {{"A", 0, true, true}, {"B", 1, false, true}},
     {},
     "b1 m1 e1",
     "Ab1 Am1 Ae1"},
    {"NonSwallowingClaimersShareTheTouch",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {},
     "b1 m1 e1",
     "Ab1 Bb1 Am1 Bm1 Ae1 Be1"},
    {"RefusalPassesOnEvenWhenSwallowing",
     {{"A", 0, true, false}, {"B", 1, false, true}, {"C", 2, false, false}},
     {},
     "b1 m1 e1",
     "Ab1 Bb1 Cb1 Bm1 Be1"},
    {"SwallowStopsOnlyThoseAfterIt",
     {{"A", 0, false, true}, {"B", 1, true, true}, {"C", 2, false, true}},
     {},
     "b1 m1 e1",
     "Ab1 Bb1 Am1 Bm1 Ae1 Be1"},
    {"ClaimEndsWithTheTouch", {{"A", 0, false, true}}, {}, "b1 e1 m1 e1 b1", "Ab1 Ae1 Ab1"},
    {"UnknownFingerIgnored", {{"A", 0, false, true}}, {}, "m5 e5 c5", ""},
    {"FingersAreSeparate",
     {{"A", 0, false, true}},
     {},
     "b1 b2 m2 e1 m1 m2 e2",
     "Ab1 Ab2 Am2 Ae1 Am2 Ae2"},
    {"CancelGoesToClaimers",
     {{"A", 0, false, true}, {"B", 1, false, false}},
     {},
     "b1 c1 m1 b2 b3 C",
     "Ab1 Bb1 Ac1 Ab2 Bb2 Ab3 Bb3 Ac2 Ac3"},
    {"RemoveSelfInBeganDropsClaim",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'b', Act::RemoveSelf}},
     "b1 m1 e1",
     "Ab1 Bb1 Bm1 Be1"},
    {"RemoveLaterHandlerInBegan",
     {{"A", 0, false, false}, {"B", 1, false, true}, {"C", 2, false, true}},
     {{"A", 'b', Act::Remove, "B"}},
     "b1 m1",
     "Ab1 Cb1 Cm1"},
    {"RemoveOtherClaimerInMoved",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'm', Act::Remove, "B"}},
     "b1 m1 m1 e1",
     "Ab1 Bb1 Am1 Am1 Ae1"},
    {"RemoveSelfInEnded",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'e', Act::RemoveSelf}},
     "b1 e1 b2",
     "Ab1 Bb1 Ae1 Be1 Bb2"},
    {"RemoveEarlierClaimerInEnded",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"B", 'e', Act::Remove, "A"}},
     "b1 e1 b2",
     "Ab1 Bb1 Ae1 Be1 Bb2"},
    {"DestroyOtherDuringBegan",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'b', Act::Destroy, "B"}},
     "b1 m1",
     "Ab1 Am1"},
    {"DestroyOtherClaimerDuringMoved",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'm', Act::Destroy, "B"}},
     "b1 m1 e1",
     "Ab1 Bb1 Am1 Ae1"},
    // A closing overlay that removes itself still takes the tap that closed it.
    {"SelfDestroyingSwallowerStillSwallows",
     {{"A", 0, true, true}, {"B", 1, false, true}},
     {{"A", 'b', Act::Destroy, "A"}},
     "b1 m1 b2",
     "Ab1 Bb2"},
    {"AddedDuringBeganWaitsForNextTouch",
     {{"A", 0, false, false}, {"B", 1, false, false}},
     {{"A", 'b', Act::Add, "N", -5}},
     "b1 b2",
     "Ab1 Bb1 Nb2 Ab2 Bb2"},
    {"AddedDuringMovedHasNoClaim",
     {{"A", 0, false, true}},
     {{"A", 'm', Act::Add, "N", 5}},
     "b1 m1 m1 e1",
     "Ab1 Am1 Am1 Ae1"},
    {"CancelFromBeganStopsTheAsking",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'b', Act::Cancel}},
     "b1 m1",
     "Ab1"},
    {"CancelFromMovedReachesEveryClaimerOnce",
     {{"A", 0, false, true}, {"B", 1, false, true}},
     {{"A", 'm', Act::Cancel}},
     "b1 m1 m1",
     "Ab1 Bb1 Am1 Ac1 Bc1"},
};

// GoogleTest finds this function by its name and argument type, and so shows the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TouchDispatcherTest : public ::testing::Test {
protected:
    // The delegates go first, so that cancelling the touches a test left down calls no handler.
    // Dispatching is turned on again because one test switches it off.
    void TearDown() override {
        TouchDispatcher::getInstance().removeAllDelegates();
        TouchDispatcher::getInstance().cancelAllTouches();
        TouchDispatcher::getInstance().setDispatchEvents(true);
    }
};

class TouchDispatch : public TouchDispatcherTest, public ::testing::WithParamInterface<Case> {};

// In AddedDuringBeganWaitsForNextTouch, A's hook adds N at priority -5 while finger 1 is being
// offered, so N misses that touch. Finger 2 is offered to N first, giving "Nb2 Ab2 Bb2". A's hook
// then adds N a second time, which changes nothing.
TEST_P(TouchDispatch, DeliversInOrder) {
    const Case& c = GetParam();
    Stage stage;
    // Registration order matters: among equal priorities the handler added last is asked first.
    for (const HandlerSetup& s : c.handlers) stage.add(s);
    stage.hooks = c.hooks;
    play(c.script);
    EXPECT_EQ(stage.trace, c.expected);
}

// The last argument builds each test's name from its case, so case names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TouchDispatch, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchDispatcherTest, SecondRegistrationChangesNothingAndLogs) {
    Stage stage;
    stage.add({"A", 5, false, false});
    stage.add({"B", 0, false, false});
    LogCapture log;
    // Were this second call to take effect, A would move from 5 to -1, ahead of B at 0, and the
    // trace would start with A.
    TouchDispatcher::getInstance().addTargetedDelegate(stage.handlers["A"].get(), -1, true);
    EXPECT_EQ(log.lines().size(), 1u);
    play("b1");
    EXPECT_EQ(stage.trace, "Bb1 Ab1");
    EXPECT_EQ(TouchDispatcher::getInstance().delegateCount(), 2u);
}

TEST_F(TouchDispatcherTest, SetPriorityReordersAndKeepsClaims) {
    auto& d = TouchDispatcher::getInstance();
    Stage stage;
    stage.add({"A", 0, false, true});
    stage.add({"B", 1, false, true});
    play("b1");
    // A goes from 0 to 2 and so falls behind B at 1. Finger 1 is already down: its next move
    // reaches B first, yet still reaches A, whose claim is kept.
    d.setPriority(2, stage.handlers["A"].get());
    play("m1 b2");
    EXPECT_EQ(stage.trace, "Ab1 Bb1 Bm1 Am1 Bb2 Ab2");
    EXPECT_TRUE(d.isRegistered(stage.handlers["A"].get()));
    d.removeDelegate(stage.handlers["A"].get());
    EXPECT_FALSE(d.isRegistered(stage.handlers["A"].get()));
}

TEST_F(TouchDispatcherTest, DestroyedHandlerUnregisters) {
    auto& d = TouchDispatcher::getInstance();
    Stage stage;
    stage.add({"A", 0, false, true});
    play("b1");
    // Destroys the handler while finger 1 is down and claimed, with no call to removeDelegate.
    stage.handlers.clear();
    EXPECT_EQ(d.delegateCount(), 0u);
    play("m1 e1");  // would reach a dead handler if the claim survived
    EXPECT_EQ(stage.trace, "Ab1");
}

// Finger 1 ends and finger 2 begins while dispatching is off, and neither is remembered. Once it
// is on again, "m1 m2" belong to unknown fingers and only the new finger 3 reaches A.
TEST_F(TouchDispatcherTest, DispatchOffCallsNobodyAndForgetsEndedTouches) {
    auto& d = TouchDispatcher::getInstance();
    Stage stage;
    stage.add({"A", 0, false, true});
    play("b1");
    d.setDispatchEvents(false);
    play("m1 e1 b2");
    EXPECT_EQ(d.activeTouchCount(), 0u);
    d.setDispatchEvents(true);
    play("m1 m2 b3");
    EXPECT_EQ(stage.trace, "Ab1 Ab3");
}

TEST_F(TouchDispatcherTest, BeganTwiceCancelsTheStaleTouch) {
    Stage stage;
    stage.add({"A", 0, false, true});
    LogCapture log;
    // The second "b1" comes without an end for the first. The handler is told of a cancel before
    // the new begin, so each begin it saw is closed, and the move belongs to the new touch.
    play("b1 b1 m1");
    EXPECT_EQ(stage.trace, "Ab1 Ac1 Ab1 Am1");
    EXPECT_EQ(log.lines().size(), 1u);
}

// Records what the handler saw of the finger's locations.
struct Tracker : TouchDelegate {
    bool onTouchBegan(Touch* t) override {
        touch = t;
        seen.push_back(t->getLocation());
        inView.push_back(t->getLocationInView());
        return true;
    }
    void onTouchMoved(Touch* t) override {
        seen.push_back(t->getLocation());
        inView.push_back(t->getLocationInView());
        delta = t->getDelta();
    }
    void onTouchEnded(Touch* t) override {
        seen.push_back(t->getLocation());
        inView.push_back(t->getLocationInView());
    }
    // Borrowed from the dispatcher, which forgets the finger when the touch ends, so it is
    // followed only while the finger is down.
    Touch* touch = nullptr;
    std::vector<Vec2> seen;
    std::vector<Vec2> inView;
    Vec2 delta;
};

TEST_F(TouchDispatcherTest, OneTouchRecordPerFingerWithDeltas) {
    auto& d = TouchDispatcher::getInstance();
    Tracker t;
    d.addTargetedDelegate(&t, 0, true);
    d.beginTouch(3, {10, 20});
    Touch* first = t.touch;
    EXPECT_EQ(d.getTouch(3), first);
    // From (10, 20) to (14, 17) the delta is 4 and -3, while the start location stays at 10.
    d.moveTouch(3, {14, 17});
    EXPECT_EQ(d.getTouch(3), first);
    EXPECT_FLOAT_EQ(t.delta.x, 4);
    EXPECT_FLOAT_EQ(t.delta.y, -3);
    // Read before endTouch, after which the dispatcher no longer knows this finger.
    EXPECT_FLOAT_EQ(first->getStartLocation().x, 10);
    d.endTouch(3, {15, 15});
    EXPECT_EQ(d.getTouch(3), nullptr);
    ASSERT_EQ(t.seen.size(), 3u);
    EXPECT_FLOAT_EQ(t.seen[2].x, 15);
}

TEST_F(TouchDispatcherTest, WindowCoordinatesAreFlipped) {
    auto& d = TouchDispatcher::getInstance();
    Tracker t;
    d.addTargetedDelegate(&t, 0, true);
    // The last argument is the height of the view. Window y runs downwards and screen y upwards,
    // so 100 becomes 800 - 100 = 700, and the move to 90 becomes 710.
    d.beginTouchInView(0, {30, 100}, 800);
    d.moveTouchInView(0, {30, 90}, 800);
    d.endTouchInView(0, {40, 80}, 800);
    ASSERT_EQ(t.seen.size(), 3u);
    EXPECT_FLOAT_EQ(t.seen[0].y, 700);
    EXPECT_FLOAT_EQ(t.delta.y, 10);  // upwards on screen
    EXPECT_FLOAT_EQ(t.seen[2].x, 40);
    EXPECT_FLOAT_EQ(t.seen[2].y, 720);
    // The window points have to come back exactly as they were passed in, not merely close after
    // being flipped twice.
    EXPECT_EQ(t.inView, (std::vector<Vec2>{{30, 100}, {30, 90}, {40, 80}}));
}

TEST_F(TouchDispatcherTest, ScreenTouchesKnowTheirWindowPointToo) {
    // Touches that come in screen coordinates (the desktop's mouse, scripted
    // drags) still answer in window coordinates, measured on the design window.
    const Size saved = Director::getInstance().getWinSize();
    // The expected window points depend on a height of 800: 700 becomes 100, 650 becomes 150 and 0
    // becomes 800.
    Director::getInstance().setWinSize({480, 800});
    auto& d = TouchDispatcher::getInstance();
    Tracker t;
    d.addTargetedDelegate(&t, 0, true);
    d.beginTouch(0, {30, 700});
    d.moveTouch(0, {35, 650});
    d.endTouch(0, {35, 0});
    EXPECT_EQ(t.inView, (std::vector<Vec2>{{30, 100}, {35, 150}, {35, 800}}));
    EXPECT_EQ(t.seen[1], (Vec2{35, 650}));
    // The Director is shared with other tests. The checks above don't leave the test when they
    // fail, so this line is still reached.
    Director::getInstance().setWinSize(saved);
}

}  // namespace
