/*
 * Runs actions on nodes in a live scene, frame by frame, and checks the values they leave, the
 * frame on which they finish and who still holds references. Timing follows one rule throughout:
 * an action's first frame applies its start value, and time counts from the next one. At 60 frames
 * a second a 1 s action therefore ends on frame 61 and a 0.1 s action on frame 7. Call actions
 * write the fixture's frame counter into vectors, which are then compared with the expected frame
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "actions/Actions.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

using namespace eng;
using qvtest::FrameFixture;

namespace {

constexpr double kPi = std::numbers::pi;

// Gives the progress actions a target: they reach the percentage through PercentageTarget, while
// the tests read and write the plain field.
struct Bar : Node, PercentageTarget {
    CREATE_FUNC(Bar)
    float getPercentage() const override { return percent; }
    void setPercentage(float p) override { percent = p; }
    float percent = 0;
};

// Receives the call actions.
struct Receiver : Node {
    CREATE_FUNC(Receiver)
    const int* clock = nullptr;
    // The value of clock at each call, in call order. clock must be set before any call fires,
    // since it is read without a check.
    std::vector<int> calls;
    Node* node = nullptr;
    void* data = nullptr;
    Ref* object = nullptr;
    void plain() { calls.push_back(*clock); }
    void withNode(Node* n) {
        calls.push_back(*clock);
        node = n;
    }
    void withData(Node* n, void* d) {
        calls.push_back(*clock);
        node = n;
        data = d;
    }
    void withObject(Ref* o) {
        calls.push_back(*clock);
        object = o;
    }
};

// Puts a Bar and a Receiver into the scene before each test. Both pointers are plain ones, valid
// as long as the scene keeps the nodes, so no test may use them after removing them.
class ActionTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        node = Bar::create();
        scene->addChild(node);
        receiver = Receiver::create();
        receiver->clock = &frame;
        scene->addChild(receiver);
        // Without this the pool's own references would still be counted, and tests that compare
        // reference counts would start from a figure that drops later.
        AutoreleasePool::getInstance().clear();  // the scene owns them from here on
    }
    // A call action that notes the frame it fires on.
    CallFunc* mark(std::vector<int>& into) {
        // Holds a reference to the vector, not a copy, so the vector must outlive the action.
        return CallFunc::create([this, &into] { into.push_back(frame); });
    }
    // Runs until the node has no actions left; returns the last frame that had one.
    int runToEnd(int limit = 2000) {
        while (node->getNumberOfRunningActions() > 0 && frame < limit) frames(1);
        // An action that never ends gives the limit instead, so the caller's comparison fails
        // rather than the test hanging.
        return frame;
    }

    Bar* node = nullptr;
    Receiver* receiver = nullptr;
};

// End values are compared exactly, without a tolerance: the last step has to land on the target
// itself, not on a sum of small steps that is merely close to it.
TEST_F(ActionTest, EndValuesAreExactAndTakeTheirFrames) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<Action*()> make;
        std::function<void()> check;
    };
    // Rotation turns by the smaller angle and is not wrapped afterwards: from 350 to 10 is +20 and
    // ends at 370, while from 20 to -20 is -40 and ends at -20. TintBy clamps each channel, so
    // blue goes from 250 + 100 = 350 to 255.
    const Case cases[] = {
        {"MoveTo", [&] { node->setPosition(0.1f, 0.7f); },
         [] {
             return MoveTo::create(1, {33.3f, -7.1f});
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(33.3f, -7.1f)); }},
        {"MoveBy", [&] { node->setPosition(1, 2); },
         [] {
             return MoveBy::create(1, {10, -20});
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(11, -18)); }},
        {"ScaleTo x/y", [&] { node->setScale(0.3f); },
         [] { return ScaleTo::create(1, 1.7f, 0.2f); },
         [&] {
             EXPECT_EQ(node->getScaleX(), 1.7f);
             EXPECT_EQ(node->getScaleY(), 0.2f);
         }},
        {"ScaleBy", [&] { node->setScale(2); }, [] { return ScaleBy::create(1, 1.5f); },
         [&] { EXPECT_EQ(node->getScale(), 3.0f); }},
        {"RotateTo the short way", [&] { node->setRotation(350); },
         [] { return RotateTo::create(1, 10); }, [&] { EXPECT_EQ(node->getRotation(), 370.0f); }},
        {"RotateTo backwards", [&] { node->setRotation(20); },
         [] { return RotateTo::create(1, -20); }, [&] { EXPECT_EQ(node->getRotation(), -20.0f); }},
        {"RotateBy", [&] { node->setRotation(10); }, [] { return RotateBy::create(1, -180); },
         [&] { EXPECT_EQ(node->getRotation(), -170.0f); }},
        {"FadeTo", [&] { node->setOpacity(255); }, [] { return FadeTo::create(1, 50); },
         [&] { EXPECT_EQ(node->getOpacity(), 50); }},
        {"FadeOut from where it is", [&] { node->setOpacity(150); },
         [] { return FadeOut::create(1); }, [&] { EXPECT_EQ(node->getOpacity(), 0); }},
        {"FadeIn", [&] { node->setOpacity(0); }, [] { return FadeIn::create(1); },
         [&] { EXPECT_EQ(node->getOpacity(), 255); }},
        {"TintTo",
         [&] {
             node->setColor({0, 0, 0});
         },
         [] { return TintTo::create(1, 167, 226, 7); },
         [&] { EXPECT_EQ(node->getColor(), Color3B(167, 226, 7)); }},
        {"TintBy clamps",
         [&] {
             node->setColor({100, 100, 250});
         },
         [] { return TintBy::create(1, -50, 20, 100); },
         [&] { EXPECT_EQ(node->getColor(), Color3B(50, 120, 255)); }},
        {"ProgressTo down from full", [&] { node->percent = 100; },
         [] { return ProgressTo::create(1, 0); }, [&] { EXPECT_EQ(node->percent, 0.0f); }},
        {"ProgressFromTo", [&] { node->percent = 3; },
         [] { return ProgressFromTo::create(1, 20, 75); },
         [&] { EXPECT_EQ(node->percent, 75.0f); }},
        {"JumpBy lands", [&] { node->setPosition(0, 0); },
         [] {
             return JumpBy::create(1, {30, 0}, 50, 3);
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(30, 0)); }},
        {"BezierTo", [&] { node->setPosition(5, 5); },
         [] {
             return BezierTo::create(1, BezierConfig{{0, 100}, {100, 100}, {100.3f, 0.7f}});
         },
         [&] { EXPECT_EQ(node->getPosition(), Vec2(100.3f, 0.7f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same node serves every case, so anything left by a failed case must go before the
        // next start values are set.
        node->stopAllActions();
        c.prepare();
        frame = 0;
        node->runAction(c.make());
        // 1 s: the first frame applies the start value, sixty more reach the end.
        frames(60);
        // After 60 frames only 59/60 s has been counted, so the action must still be there; the
        // next frame completes it.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        c.check();
    }
}

TEST_F(ActionTest, IntervalStartsFromTheStartValueAndMovesLinearly) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0);  // the first step applies the start value
    frames(30);
    // Thirty steps of 1/60 s are half the duration, hence half of 60. The tolerance covers the
    // rounding of the summed steps.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

// Both moves write the same position in every frame. Each has to add its own share to what the
// other left; writing start plus progress would wipe out the other's movement and end on one axis
// only.
TEST_F(ActionTest, StackedMovesAddUp) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(MoveBy::create(1, {0, 50}));
    frames(61);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({100, 50}, 1e-3f));
}

// wrap puts the easing around a plain move, and formula is the expected progress for a time from 0
// to 1, worked out in double independently of the engine.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<double(double)> formula;
};

// Swings around 1 with a shrinking amplitude; p is the length of one swing. For t = 0.5 and p =
// 0.3 it gives 2^-5 * sin(510°) + 1 = 1.015625, so a move of 1000 stands at 1015.6, past its end.
double elasticOut(double t, double p) {
    return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}
// The mirror image of elasticOut, equal to 1 - elasticOut(1 - t, p). For t = 0.5 and p = 1 it
// gives -0.03125, so the node is briefly behind its start.
double elasticIn(double t, double p) {
    double u = t - 1;
    return -std::pow(2, 10 * u) * std::sin((u - p / 4) * 2 * kPi / p);
}
// The swing-in fills the first half and the swing-out the second, each at half height. Both
// branches give 0.5 at u = 0, so there is no jump in the middle.
double elasticInOut(double t, double p) {
    double u = 2 * t - 1, s = p / 4;
    if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p);
    return std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5 + 1;
}
// Four parabolas that meet at the height 1, where each bounce touches the end value. The samples
// 0.25, 0.5 and 0.75 fall into the first three pieces and give 0.4727, 0.7656 and 0.9727.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

TEST_F(ActionTest, EasingsFollowTheirFormulas) {
    const double s = 1.70158;
    // The elastic cases created without a period are compared with p = 0.3, which pins down the
    // default; those given 1.0 show that the argument is used. Back out passes its end on the way:
    // at t = 0.5 it is about 1.088.
    const EaseCase cases[] = {
        {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); },
         [](double t) { return elasticOut(t, 0.3); }},
        {"elastic out 1.0", [](ActionInterval* a) { return EaseElasticOut::create(a, 1.0f); },
         [](double t) { return elasticOut(t, 1.0); }},
        {"elastic in 1.0", [](ActionInterval* a) { return EaseElasticIn::create(a, 1.0f); },
         [](double t) { return elasticIn(t, 1.0); }},
        {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         [](double t) { return elasticInOut(t, 0.3); }},
        {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }, bounceOut},
        {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); },
         [s](double t) { return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1; }},
        {"in rate 3", [](ActionInterval* a) { return EaseIn::create(a, 3); },
         [](double t) { return std::pow(t, 3); }},
        {"out rate 3", [](ActionInterval* a) { return EaseOut::create(a, 3); },
         [](double t) { return std::pow(t, 1.0 / 3); }},
        {"in-out rate 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); },
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); },
         [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); },
         [](double t) { return std::sin(t * kPi / 2); }},
        {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
         [](double t) { return std::pow(2, 10 * (t - 1)); }},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         [](double t) { return 1 - std::pow(2, -10 * t); }},
    };
    // Frames 16, 31 and 46 of a 1 s move are t = 0.25, 0.5 and 0.75.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        node->runAction(c.wrap(MoveBy::create(1, {1000, 0})));
        // Uses up the frame that applies the start value, so each group of 15 frames below adds
        // exactly a quarter of the second.
        frames(1);
        for (double t : {0.25, 0.5, 0.75}) {
            frames(15);
            // On a distance of 1000 the tolerance of 0.05 allows an error of 0.00005 in the eased
            // progress.
            EXPECT_NEAR(node->getPositionX(), 1000 * c.formula(t), 0.05) << "t = " << t;
        }
        frames(15);
        // Exact on purpose: a formula such as exponential out only reaches 1 - 2^-10 at t = 1,
        // which would leave the node near 999.02.
        EXPECT_EQ(node->getPositionX(), 1000.0f);  // every easing ends exactly
    }
}

// Checks on which frames the calls inside composite actions fire and on which frame the whole
// action ends.
TEST_F(ActionTest, CompositeDurationsInFrames) {
    std::vector<int> hits;
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::vector<int> expectedHits;
        int lastFrame;  // the frame on which the action finishes
    };
    // The start frame is paid once for the whole action, not once per part. Three rounds of 0.1 s,
    // six frames each, therefore hit on 7, 13 and 19; a start frame in every round would make it
    // 7, 14 and 21. Speed 9 turns 0.9 s into 0.1 s, hence frame 7.
    const Case cases[] = {
        {"sequence of delays and calls",
         [&] {
             return Sequence::create(DelayTime::create(0.5f), mark(hits), DelayTime::create(0.5f),
                                     mark(hits));
         },
         {31, 61},
         61},
        {"call first fires at once",
         [&] { return Sequence::create(mark(hits), DelayTime::create(0.1f), mark(hits), nullptr); },
         {1, 7},
         7},
        {"repeat runs times in all",
         [&] { return Repeat::create(Sequence::create(DelayTime::create(0.1f), mark(hits)), 3); },
         {7, 13, 19},
         19},
        {"spawn lasts as long as its longest",
         [&] {
             // The inner sequence is over at 0.5 s, on frame 31, but the spawn stays until the 1 s
             // move ends on frame 61.
             return Spawn::create(MoveBy::create(1, {10, 0}),
                                  Sequence::create(DelayTime::create(0.5f), mark(hits)));
         },
         {31},
         61},
        {"speed 9 makes durations a ninth",
         [&] { return Speed::create(Sequence::create(DelayTime::create(0.9f), mark(hits)), 9); },
         {7},
         7},
        {"calls between two zero-length parts",
         [&] {
             // Parts without length take no frame of their own, so both calls fire within the
             // first one.
             return Sequence::create(DelayTime::create(0), mark(hits), DelayTime::create(0),
                                     mark(hits));
         },
         {1, 1},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hits.clear();
        node->stopAllActions();
        // The expected frames are counted from the start of each case, so the counter has to be
        // reset before the action is run.
        frame = 0;
        node->runAction(c.make());
        EXPECT_EQ(runToEnd(), c.lastFrame);
        EXPECT_EQ(hits, c.expectedHits);
    }
}

TEST_F(ActionTest, RepeatForeverKeepsAnExactCycle) {
    std::vector<int> hits;
    node->setPosition(0, 0);
    auto* move = MoveBy::create(0.5f, {10, 0});
    node->runAction(RepeatForever::create(Sequence::create(move, move->reverse(), mark(hits))));
    // One start frame plus nine cycles of 60 frames. Time left over at the end of a cycle must
    // carry into the next, or the later hits would drift away from the multiples of 60.
    frames(541);
    EXPECT_EQ(hits, (std::vector<int>{61, 121, 181, 241, 301, 361, 421, 481, 541}));
    // Nine trips out and back must cancel out; an error repeated in each cycle would add up here.
    EXPECT_TRUE(node->getPosition().fuzzyEquals({0, 0}, 1e-3f));
}

TEST_F(ActionTest, OvershootingStepFinishesEachPartInTurn) {
    // One long frame runs through the whole sequence: the first move ends on its
    // value before the call sees the node, and nothing is skipped.
    std::vector<Vec2> seen;
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveBy::create(0.2f, {10, 0}),
                                     CallFunc::create([&] { seen.push_back(node->getPosition()); }),
                                     MoveBy::create(0.2f, {0, 10}), CallFunc::create([&] {
                                         seen.push_back(node->getPosition());
                                     })));
    // The start value takes the first step, so the long step has to be the second one.
    frames(1);
    // Far more than the 0.4 s of the sequence, so both moves and both calls must complete within
    // this single step.
    Director::getInstance().mainLoop(5.0f);
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 0}, {10, 10}}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallActionsPassNodeDataAndObject) {
    int payload = 5;
    RefPtr<Node> object = Node::create();
    // Taken before the call actions exist, as the baseline for the checks below.
    const unsigned receiverRefs = receiver->getReferenceCount();
    node->runAction(Sequence::create(
        DelayTime::create(0.1f),
        CallFuncN::create(receiver, callfuncN_selector(&Receiver::withNode)),
        CallFuncND::create(receiver, callfuncND_selector(&Receiver::withData), &payload),
        CallFuncO::create(receiver, callfuncO_selector(&Receiver::withObject), object),
        CallFunc::create(receiver, callfunc_selector(&Receiver::plain))));
    EXPECT_GT(receiver->getReferenceCount(), receiverRefs);  // the calls hold their target
    runToEnd();
    // The 0.1 s delay ends on frame 7, and the four calls take no time, so all of them fire on
    // that frame.
    EXPECT_EQ(receiver->calls, (std::vector<int>{7, 7, 7, 7}));
    // The node passed on is the one running the action, not the receiver of the call.
    EXPECT_EQ(receiver->node, node);
    EXPECT_EQ(receiver->data, &payload);
    EXPECT_EQ(receiver->object, object.get());
    frames(1);  // finished actions are freed and let go of what they held
    EXPECT_EQ(receiver->getReferenceCount(), receiverRefs);
    // Only the local RefPtr is left holding it.
    EXPECT_EQ(object->getReferenceCount(), 1u);
}

TEST_F(ActionTest, ActionsWaitUntilTheNodeEnters) {
    RefPtr<Node> later = Node::create();
    later->runAction(MoveBy::create(0.1f, {6, 0}));
    frames(10);
    // Time spent outside the scene does not count towards the action.
    EXPECT_EQ(later->getPosition(), Vec2(0, 0));
    scene->addChild(later);
    // One frame for the start value and six for the 0.1 s.
    frames(7);
    EXPECT_EQ(later->getPosition(), Vec2(6, 0));
}

TEST_F(ActionTest, InstantActionsOnTheNode) {
    node->setVisible(true);
    node->runAction(Sequence::create(Hide::create(), Place::create({7, 8})));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    // Show makes the node visible and the two toggles cancel out; were either toggle skipped, it
    // would end hidden.
    node->runAction(
        Sequence::create(Show::create(), ToggleVisibility::create(), ToggleVisibility::create()));
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

// Callbacks alter the action lists while those lists are being stepped. All the marks share one
// vector, so a call that should not have run shows up as an extra frame number.
TEST_F(ActionTest, CallbacksMayChangeActionsAndTheTree) {
    const std::int64_t before = Ref::liveCount();
    std::vector<int> hits;
    Node* other = Node::create();
    Node* leaving = Node::create();
    Node* victim = Node::create();
    for (Node* n : {other, leaving, victim}) scene->addChild(n);
    AutoreleasePool::getInstance().clear();  // the scene is now their only owner
    // Weak pointers tell whether the nodes were destroyed without keeping them alive.
    WeakPtr<Node> leavingAlive = leaving, victimAlive = victim;

    // Stopping every action of its own node from inside a sequence.
    node->runAction(
        Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), mark(hits)));
    // Running a new action from a callback: it steps from the next frame on.
    other->runAction(CallFunc::create([&] { other->runAction(mark(hits)); }));
    // Destroying another node whose actions are due later in the same frame.
    other->runAction(CallFunc::create([&] { victim->removeFromParent(); }));
    // victim gets its actions after other does, so other's callback destroys it before its turn in
    // the first frame.
    victim->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0), mark(hits))));
    // Removing itself mid-sequence: the node goes, the rest never runs.
    leaving->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), mark(hits)));

    frames(1);
    // The call after stopAllActions is skipped, the action newly added to other has not been
    // stepped yet, and victim is gone.
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(victimAlive);
    frames(1);
    EXPECT_EQ(hits, std::vector<int>{2});
    frames(20);
    // The call behind RemoveSelf would have added a 7 by now.
    EXPECT_EQ(hits, std::vector<int>{2});
    EXPECT_FALSE(leavingAlive);
    other->removeFromParent();
    // Gives finished actions a frame to be freed before the objects are counted.
    frames(1);
    // Nodes, actions and whatever the actions held must all be gone; anything still retained
    // leaves the count higher.
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(ActionTest, TagsAndStoppingOneAction) {
    Action* a = node->runAction(MoveBy::create(1, {10, 0}));
    a->setTag(3);
    Action* b = node->runAction(RotateBy::create(1, 90));
    EXPECT_EQ(node->getActionByTag(3), a);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    // Only the tagged move may go; the rotation stays and is then stopped by its pointer.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ReverseAndCloneReturnToStart) {
    node->setPosition(0, 0);
    auto* forward =
        Sequence::create(MoveBy::create(0.5f, {30, 0}), JumpBy::create(0.5f, {0, 20}, 10, 2),
                         BezierBy::create(0.5f, BezierConfig{{5, 5}, {10, 5}, {15, 0}}));
    // The reverse has to undo the parts from last to first. The way out ends at (45, 20), and both
    // directions together last 3 s.
    node->runAction(Sequence::create(forward, forward->reverse()));
    // The 3 s end on frame 181; the rest is slack.
    frames(200);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({0, 0}, 1e-3f));

    // A clone runs independently of its original.
    auto* move = MoveBy::create(0.5f, {10, 0});
    Node* twin = Node::create();
    scene->addChild(twin);
    node->runAction(move);
    // Cloned after the original was given to node, yet the copy must start from twin's own
    // position and keep its own time.
    twin->runAction(move->clone());
    frames(31);
    EXPECT_EQ(twin->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
}

}  // namespace
