/*
 * Drives the score and hint widgets frame by frame, at 60 frames a second, and reads back their
 * state. The score label is checked for its text and its lifetime. The score widget gets a value,
 * waits for its delay and then counts towards it, while count() runs the frames and records what
 * the steps show. The hint button charges by timer, takes a press once it is ready and loses
 * charge at that press. Both widget fixtures add their widget to the scene in SetUp and keep a
 * reference of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "QvHintButton.h"
#include "QvScoreLabelTTF.h"
#include "QvScoreWidget.h"
#include "WidgetsFixture.h"

using namespace eng;
using qvtest::EventRecorder;
using qvtest::WidgetsFixture;

using QvScoreLabelTTFTest = WidgetsFixture;

TEST_F(QvScoreLabelTTFTest, PrintsThousandsSeparatedBySpaces) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {1010, "1 010"},
        {12345, "12 345"},
        {100000, "100 000"},
        {1234567, "1 234 567"},
        {1000010, "1 000 010"},
        {INT_MAX, "2 147 483 647"},
        {16777217, "16 777 217"},  // past what a float holds exactly
        {-5, "-5"},
        {-1234567, "-1234567"},  // negative values are printed as they are
    };
    // The pool still owns this label and no frame runs in this test, so the raw pointer stays
    // valid through the loop.
    QvScoreLabelTTF* label = QvScoreLabelTTF::create(0, 30);
    ASSERT_TRUE(label);
    for (const Case& c : cases) {
        label->setScore(c.value);
        EXPECT_STREQ(label->getString(), c.text) << c.value;
        EXPECT_EQ(label->getShadowLabel()->getString(), c.text);
    }
}

TEST_F(QvScoreLabelTTFTest, IsAnAutoreleasedShadowedLabelShowingASpace) {
    QvScoreLabelTTF* label = QvScoreLabelTTF::create(12, 50);
    ASSERT_TRUE(label);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(label));
    EXPECT_STREQ(label->getString(), " ");
    // The offset fits 3% of the font size, rounded up and pointed down: 50 * 0.03 = 1.5, so 2.
    EXPECT_FLOAT_EQ(label->getShadowLabel()->getPositionY(), -2);  // ceil(1.5)
    EXPECT_EQ(label->getFrontLabel()->getFontName(), "Consolas-Bold.otf");
    WeakPtr<QvScoreLabelTTF> alive(label);
    // Nothing else has taken a reference, so the pool's drain frees the label and the weak pointer
    // then reads null.
    frames(1);
    EXPECT_FALSE(alive.get());
}

class QvScoreWidgetTest : public WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        widget = QvScoreWidget::create(40, true);
        ASSERT_TRUE(widget);
        scene->addChild(widget.get());
    }
    // The value shown at each step of the count that runs now, with the frame
    // of each step counted from the call.
    struct Step {
        int frame, shown;
    };
    // Runs frames until the widget is at step 6 or the limit is used up, and adds an entry when
    // the step number changes. After setScore() the step is -1, so a full count gives seven
    // entries, steps 0 to 6. A count cut off by the limit gives fewer, which is why callers check
    // the size.
    std::vector<Step> count(int limit = 120) {
        std::vector<Step> steps;
        int lastStep = widget->getStep();
        for (int f = 1; f <= limit && widget->getStep() != 6; ++f) {
            frames(1);
            if (widget->getStep() != lastStep) {
                lastStep = widget->getStep();
                steps.push_back({f, widget->getShown()});
                EXPECT_EQ(widget->getLabel()->getString(),
                          QvScoreLabelTTF::formatScore(widget->getShown()));
            }
        }
        return steps;
    }
    std::vector<int> shownValues(const std::vector<Step>& steps) {
        std::vector<int> v;
        for (const Step& s : steps) v.push_back(s.shown);
        return v;
    }
    RefPtr<QvScoreWidget> widget;
};

TEST_F(QvScoreWidgetTest, CountsInSixEqualStepsAndLandsOnTheValue) {
    EXPECT_EQ(widget->getLabel()->getColor(), (Color3B{250, 252, 36}));
    EXPECT_TRUE(widget->getFlag());
    // The increment is the difference divided by 6 as an integer, and the remainder is left for
    // the seventh step. From 20 to 1020 it is 1000 / 6 = 166: six steps reach 20 + 996 = 1016, and
    // the last one sets 1020.
    struct Case {
        int from, to;
        std::vector<int> shown;
    } cases[] = {
        {0, 600, {100, 200, 300, 400, 500, 600, 600}},
        {0, 5, {0, 0, 0, 0, 0, 0, 5}},  // an increment of 0: only the last step moves
        {100, 40, {90, 80, 70, 60, 50, 40, 40}},
        {20, 1020, {186, 352, 518, 684, 850, 1016, 1020}},
        {30, -30, {20, 10, 0, 0, 0, 0, 0}},  // never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The cases share one widget, so the start value is set and counted out first; otherwise
        // the count under test would begin from the previous case's result.
        widget->setScore(c.from, 0);
        count();
        ASSERT_EQ(widget->getShown(), std::max(c.from, 0));
        widget->setScore(c.to, 0);
        EXPECT_EQ(widget->getStep(), -1);
        EXPECT_EQ(widget->getIncrement(), (c.to - c.from) / 6);
        const auto steps = count();
        EXPECT_EQ(shownValues(steps), c.shown);
        ASSERT_EQ(steps.size(), 7u);
        // 0.05 s apart: the last step 0.3 s after the first.
        EXPECT_NEAR(steps.back().frame - steps.front().frame, 18, 1);
        EXPECT_EQ(widget->getStep(), 6);
    }
}

TEST_F(QvScoreWidgetTest, WaitsForItsDelayAndANewValueSnapsToThePreviousFirst) {
    widget->setScore(600, 1.0f);
    EXPECT_STREQ(widget->getLabel()->getString(), "0");  // no count has run: the old value
    frames(55);
    EXPECT_EQ(widget->getStep(), -1);
    const auto steps = count();
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_NEAR(steps.front().frame + 55, 60, 1.5);
    EXPECT_STREQ(widget->getLabel()->getString(), "600");

    // Interrupted after two steps: the label snaps to 1 200, the count goes on
    // from what was shown.
    widget->setScore(1200, 0);
    frames(7);
    // Steps are numbered from 0, so step 1 means that two increments of (1200 - 600) / 6 = 100 are
    // done.
    ASSERT_EQ(widget->getStep(), 1);
    const int shown = widget->getShown();
    EXPECT_EQ(shown, 600 + 2 * 100);
    widget->setScore(2400, 0);
    EXPECT_STREQ(widget->getLabel()->getString(), "1 200");
    // The increment comes from the two targets, (2400 - 1200) / 6 = 200, while the count goes on
    // from the 800 shown. Six steps therefore reach just 2000, and the last one makes up the
    // missing 400.
    EXPECT_EQ(widget->getIncrement(), 200);
    const auto resumed = count();
    ASSERT_EQ(resumed.size(), 7u);
    EXPECT_EQ(resumed.front().shown, shown + 200);
    EXPECT_EQ(resumed.back().shown, 2400);
    EXPECT_STREQ(widget->getLabel()->getString(), "2 400");
}

class QvHintButtonTest : public WidgetsFixture {
protected:
    struct Target : Ref {
        int hints = 0;
        void onHint(Ref*, unsigned) { ++hints; }
    };
    void SetUp() override {
        WidgetsFixture::SetUp();
        target = RefPtr<Target>::adopt(new Target());
        button = QvHintButton::create(target.get(), cccontrol_selector(&Target::onHint));
        ASSERT_TRUE(button);
        button->setPosition(at);
        scene->addChild(button.get());
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

    const Vec2 at{600, 100};
    RefPtr<Target> target;
    RefPtr<QvHintButton> button;
};

TEST_F(QvHintButtonTest, StartsNearlyChargedWithTheBarBehindItAndIsReadyAtItsSecondTick) {
    const Size icon = button->getIcon()->getContentSize();
    EXPECT_NEAR(button->getContentSize().width, icon.width, 1.01);
    EXPECT_NEAR(button->getContentSize().height, icon.height, 1.01);
    ProgressTimer* bar = button->getRechargeBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getParent(), button.get());
    EXPECT_EQ(bar->getZOrder(), -100);
    EXPECT_EQ(bar->getType(), ProgressTimerType::Bar);
    // A midpoint at the bottom and a change rate of 1 in y alone make the bar fill upwards at full
    // width.
    EXPECT_EQ(bar->getMidpoint(), (Vec2{0, 0}));
    EXPECT_EQ(bar->getBarChangeRate(), (Vec2{0, 1}));
    EXPECT_EQ(bar->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_FALSE(button->isReady());
    EXPECT_FLOAT_EQ(button->getCharge(), 75.99f);
    EXPECT_EQ(button->getIcon()->getColor(), (Color3B{150, 150, 150}));
    EXPECT_TRUE(button->hasNewTouchEffect());

    // A tick comes each 0.1 s and adds 0.13. The first lifts 75.99 to 76.12 and the next one turns
    // the button ready, after 0.2 s, so 0.15 s is too early and 0.25 s is enough.
    seconds(0.15f);
    EXPECT_FALSE(button->isReady());
    seconds(0.1f);
    EXPECT_TRUE(button->isReady());
    EXPECT_FALSE(button->isRecharging());
    EXPECT_EQ(button->getIcon()->getColor(), Color3B::white());
    EXPECT_NEAR(bar->getPercentage(), 76.12, 0.01);
}

TEST_F(QvHintButtonTest, RefusesPressesUntilRechargedAndSpendsTheChargeAtThePress) {
    listenBehind();
    tap(at);  // still charging
    EXPECT_EQ(behind.began, 1);
    EXPECT_EQ(target->hints, 0);
    seconds(0.3f);
    ASSERT_TRUE(button->isReady());

    // A press that slides off spends the charge and gives no hint.
    down(at);
    EXPECT_FALSE(button->isReady());
    EXPECT_FLOAT_EQ(button->getCharge(), 37);
    EXPECT_EQ(button->getIcon()->getColor(), (Color3B{150, 150, 150}));
    EXPECT_FLOAT_EQ(button->getScale(), 1);  // the plain highlight: no zoom
    move({100, 700});
    up({100, 700});
    EXPECT_EQ(target->hints, 0);
    EXPECT_EQ(button->getIcon()->getColor(), (Color3B{150, 150, 150}));  // still recharging
    tap(at);
    // The listener behind heard the two taps on a charging button, which pass through, but not the
    // press in between, which the ready button swallowed.
    EXPECT_EQ(behind.began, 2);
    EXPECT_EQ(target->hints, 0);
}

TEST_F(QvHintButtonTest, RechargesFrom37To76InAboutThirtySecondsWhileItsTimerRuns) {
    seconds(0.3f);
    tap(at);
    ASSERT_EQ(target->hints, 1);
    ProgressTimer* bar = button->getRechargeBar();
    // The charge rises 1.3 a second from 37, so 10 s give 37 + 13 = 50, and 76 is reached after 39
    // / 1.3 = 30 s. The tolerance of 0.14 is a little over one tick of 0.13.
    struct Check {
        float at;  // seconds since the press
        float charge;
    } checks[] = {{1, 38.3f}, {10, 50}, {20, 63}, {29.5f, 75.35f}};
    float now = 0;
    for (const Check& c : checks) {
        seconds(c.at - now);
        now = c.at;
        EXPECT_NEAR(button->getCharge(), c.charge, 0.14) << c.at;
        EXPECT_NEAR(bar->getPercentage(), c.charge, 0.3) << c.at;
        EXPECT_FALSE(button->isReady()) << c.at;
    }
    // Stopped (a pause), it keeps its charge; started again, it goes on.
    button->stopTimer();
    const float kept = button->getCharge();
    seconds(5);
    EXPECT_FLOAT_EQ(button->getCharge(), kept);
    EXPECT_FALSE(button->isReady());
    button->startTimer();
    seconds(0.8f);
    EXPECT_TRUE(button->isReady());
    EXPECT_GE(button->getCharge(), 76);
    EXPECT_LE(bar->getPercentage(), 76.2f);
    tap(at);
    EXPECT_EQ(target->hints, 2);
}
