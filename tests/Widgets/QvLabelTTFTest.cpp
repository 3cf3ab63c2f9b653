/*
 * Tests a label made of a front text over a shadow text, and a button that carries such a label as
 * its title. Text and anchor set on the label reach both parts, while the colours come from
 * presets alone. The shadow is hidden whenever the label is not fully opaque. Ownership differs
 * between the two: the label's create() hands over a reference that the caller must release or
 * adopt, while the button is left to the autorelease pool.
 */
#include <gtest/gtest.h>

#include "QvButtonWithFrame.h"
#include "QvLabelTTF.h"
#include "WidgetsFixture.h"
#include "actions/ActionColor.h"

using namespace eng;
using qvtest::WidgetsFixture;

namespace {
// A label the test owns, released when it goes.
RefPtr<QvLabelTTF> ownedLabel(const char* text, float size) {
    // create() returns the label with a count of 1 and outside the pool, so adopt() takes that
    // reference over; retaining once more would leak the label.
    return RefPtr<QvLabelTTF>::adopt(QvLabelTTF::create(text, size, {}));
}
}  // namespace

using QvLabelTTFTest = WidgetsFixture;

TEST_F(QvLabelTTFTest, CreateHandsTheCallerItsOneReferenceAndLaysOutShadowBehindAndBelow) {
    QvLabelTTF* label = QvLabelTTF::create("Score", 40, {});
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::getInstance().contains(label));
    WeakPtr<QvLabelTTF> alive(label);
    frames(1);  // a drain must not free it
    ASSERT_TRUE(alive.get());

    ASSERT_EQ(label->getChildrenCount(), 2u);
    EXPECT_EQ(label->getChildren()[0], label->getShadowLabel());  // drawn first, behind
    EXPECT_EQ(label->getChildren()[1], label->getFrontLabel());
    for (LabelTTF* l : {label->getFrontLabel(), label->getShadowLabel()}) {
        EXPECT_EQ(l->getFontName(), "Consolas-Bold.otf");
        EXPECT_EQ(l->getFontSize(), 40);
        EXPECT_EQ(l->getString(), "Score");
        EXPECT_EQ(l->getHorizontalAlignment(), TextHAlign::Center);
    }
    EXPECT_EQ(label->getFrontLabel()->getVerticalAlignment(), TextVAlign::Bottom);
    EXPECT_EQ(label->getShadowLabel()->getVerticalAlignment(), TextVAlign::Center);
    EXPECT_FLOAT_EQ(label->getShadowLabel()->getPositionY(), -2);  // ceil(1.2)
    EXPECT_FLOAT_EQ(label->getFrontLabel()->getPositionY(), 0);
    EXPECT_FALSE(label->isIgnoreAnchorPointForPosition());
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize(), label->getFrontLabel()->getContentSize());
    // The same through a plain node, after a new text too.
    label->setString("A longer score");
    EXPECT_EQ(static_cast<Node*>(label)->getContentSize(),
              label->getFrontLabel()->getContentSize());

    // Where the label is placed is where its text is anchored, whatever the window.
    scene->addChild(label);
    // The scene must hold the label before the test gives up its own reference; released first,
    // the label would be freed.
    label->release();
    label->setPosition(100, 200);
    // Takes the middle of the front text to screen coordinates. It must fall on the label's own
    // position, since the text is anchored by its middle.
    const Vec2 centre = label->getFrontLabel()->convertToWorldSpace(
        {label->getContentSize().width / 2, label->getContentSize().height / 2});
    EXPECT_NEAR(centre.x, 100, 0.01);
    EXPECT_NEAR(centre.y, 200, 0.01);
    // The scene's reference was the last one, so the removal frees the label at once, with no
    // frame run.
    scene->removeChild(label);
    EXPECT_FALSE(alive.get());
}

TEST_F(QvLabelTTFTest, PresetsColourFrontAndShadowAndOtherValuesChangeNothing) {
    // A preset sets two separate colours, one for the front text and a darker one for the shadow;
    // getColor() reports the front one.
    struct Case {
        int preset;
        Color3B front, shadow;
    } cases[] = {
        {0, {250, 252, 36}, {252, 148, 36}},
        {1, {254, 58, 76}, {167, 0, 15}},
        {2, {153, 217, 47}, {56, 89, 0}},
        {3, {1, 135, 255}, {0, 60, 113}},
    };
    for (const Case& c : cases) {
        auto label = ownedLabel("x", 20);
        label->setLableColor(static_cast<QvLabelTTFColor>(c.preset));
        EXPECT_EQ(label->getFrontLabel()->getColor(), c.front) << c.preset;
        EXPECT_EQ(label->getShadowLabel()->getColor(), c.shadow) << c.preset;
        EXPECT_EQ(label->getColor(), c.front);
        // Neither an unknown preset nor a plain colour changes them.
        label->setLableColor(static_cast<QvLabelTTFColor>(4));
        label->setLableColor(static_cast<QvLabelTTFColor>(-1));
        label->setColor({1, 2, 3});
        EXPECT_EQ(label->getFrontLabel()->getColor(), c.front) << c.preset;
        EXPECT_EQ(label->getShadowLabel()->getColor(), c.shadow) << c.preset;
    }
    // A label that was given no valid preset stays white in both parts.
    auto plain = ownedLabel("x", 20);
    plain->setLableColor(static_cast<QvLabelTTFColor>(7));
    EXPECT_EQ(plain->getFrontLabel()->getColor(), Color3B::white());
    EXPECT_EQ(plain->getShadowLabel()->getColor(), Color3B::white());
}

TEST_F(QvLabelTTFTest, ShadowShowsOnlyAtFullOpacityThroughAFadeOutAndIn) {
    QvLabelTTF* label = QvLabelTTF::create("fade", 30, {});
    scene->addChild(label);
    label->release();

    label->runAction(FadeTo::create(0.5f, 0));
    // The fade lasts 30 frames and the second frame stands at 1/30 of it: 255 * 29 / 30 is about
    // 246, between the two limits below.
    frames(2);  // the action's first step is at its start
    EXPECT_LT(label->getOpacity(), 255);
    EXPECT_GT(label->getOpacity(), 200);
    EXPECT_EQ(label->getShadowLabel()->getOpacity(), 0);  // gone from the first frame
    frames(40);
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(label->getFrontLabel()->getOpacity(), 0);

    label->runAction(FadeTo::create(0.5f, 255));
    int faded = 0;
    for (int f = 0; f < 40; ++f) {
        frames(1);
        // The shadow comes back on the frame the fade reaches 255, not before.
        EXPECT_EQ(label->getShadowLabel()->getOpacity() > 0, label->getOpacity() == 255) << f;
        if (label->getOpacity() < 255) ++faded;
    }
    // Makes sure that the loop saw a real fade of about 30 frames; a jump straight to 255 would
    // also pass the check in the loop.
    EXPECT_GE(faded, 28);
    EXPECT_EQ(label->getShadowLabel()->getOpacity(), 255);
}

TEST_F(QvLabelTTFTest, TextAndAnchorReachBothLabels) {
    auto label = ownedLabel("one", 20);
    const Vec2 ownAnchor = label->getAnchorPoint();
    label->setString("two");
    EXPECT_STREQ(label->getString(), "two");
    EXPECT_EQ(label->getShadowLabel()->getString(), "two");
    // The anchor goes to the two inner texts and leaves the label's own node as it was.
    label->setAnchorPoint({0, 1});
    EXPECT_EQ(label->getFrontLabel()->getAnchorPoint(), (Vec2{0, 1}));
    EXPECT_EQ(label->getShadowLabel()->getAnchorPoint(), (Vec2{0, 1}));
    EXPECT_EQ(label->getAnchorPoint(), ownAnchor);
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
}

using QvButtonWithFrameTest = WidgetsFixture;

TEST_F(QvButtonWithFrameTest, TitleSitsInTheMiddleWithRoomAroundItAndFollowsTheOpacity) {
    const float fs = 45;
    QvButtonWithFrame* button = QvButtonWithFrame::create("Resume", LABEL_COLOR_GREEN, fs);
    ASSERT_TRUE(button);
    QvLabelTTF* title = button->getLable();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getParent(), button);
    EXPECT_STREQ(title->getString(), "Resume");
    EXPECT_EQ(title->getColor(), (Color3B{153, 217, 47}));

    const Size t = title->getContentSize();
    const Size b = button->getContentSize();
    // Half the button's size, cut to a whole number. A text 100 wide gives 50 + 22.5 = 72.5, so
    // 72; doubled, that is 144 against 100 + 45 = 145, which the tolerance of 1.01 covers.
    EXPECT_EQ(button->getHorizontalOrigin(), static_cast<int>(t.width * 0.5f + fs * 0.5f));
    EXPECT_EQ(button->getVerticalMargin(), static_cast<int>(t.height * 0.5f + fs / 3));
    EXPECT_NEAR(b.width, t.width + fs, 1.01);
    EXPECT_NEAR(b.height, t.height + 2 * fs / 3, 1.01);
    // The title's text is anchored at its bottom left, so its position is the padding itself: 22.5
    // at the side and 15 below.
    EXPECT_FLOAT_EQ(title->getPositionX(), fs / 2);
    EXPECT_FLOAT_EQ(title->getPositionY(), fs / 3);
    EXPECT_EQ(title->getFrontLabel()->getAnchorPoint(), (Vec2{0, 0.001f}));

    button->setOpacity(100);
    EXPECT_EQ(button->getOpacity(), 100);
    EXPECT_EQ(title->getOpacity(), 100);
    EXPECT_EQ(title->getShadowLabel()->getOpacity(), 0);
    button->setOpacity(255);
    EXPECT_EQ(title->getShadowLabel()->getOpacity(), 255);

    // The button holds the title's one reference: it dies with the button.
    WeakPtr<QvLabelTTF> titleAlive(title);
    // The button was not added to a parent, so the pool's drain frees it. Had it kept a further
    // reference to the title, the title would outlive it.
    frames(1);
    EXPECT_FALSE(titleAlive.get());
}
