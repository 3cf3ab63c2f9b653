/*
 * Pins down the layout of the mini game button and its reaction to touch. The first test builds a
 * button per mode outside the scene and reads positions, hue, label and opacity straight from it.
 * The second puts a button into the fixture's scene, because the touches must find it there, and
 * counts what reaches a registered target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../Widgets/WidgetsFixture.h"
#include "HSVTexture2D.h"
#include "LocalizedString.h"
#include "QvMiniGameBtn.h"

using namespace eng;
using qvtest::WidgetsFixture;

using QvMiniGameBtnTest = WidgetsFixture;

TEST_F(QvMiniGameBtnTest, ThreeSquaresInAnLAroundTheCentreAndTheModeNameBelow) {
    struct Case {
        GameMode mode;
        const char* key;
        int hue3;
    } cases[] = {
        {MODE_CASUAL, "SIMPLE_MODE", 0},
        {MODE_WHITE, "WHITE_MODE", 0},
        {MODE_HARDCORE, "HARD_MODE", -148},
        {MODE_HARDCORE_STEP, "HARD_MODE", -148},
    };
    const float e = 90, y0 = 108;  // trunc(1.2 E)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QvMiniGameBtn* button = QvMiniGameBtn::create(c.mode);
        ASSERT_TRUE(button);
        EXPECT_NEAR(button->getContentSize().width, 2 * e, 0.01);
        EXPECT_NEAR(button->getContentSize().height, 2 * y0, 0.01);
        // The step is taken from the square's real width, which may differ from 90 by a pixel. At
        // exactly 90, d is 36 and the centres are (54, 72), (126, 72) and (126, 144); the flip
        // moves only the last one's x, to 54.
        const float d = button->getElement(0)->getContentSize().width / 2.5f;
        EXPECT_NEAR(button->getElement(0)->getContentSize().width, e, 1.01);
        EXPECT_EQ(button->getElement(0)->getPosition(), (Vec2{e - d, y0 - d}));
        EXPECT_EQ(button->getElement(1)->getPosition(), (Vec2{e + d, y0 - d}));
        EXPECT_EQ(button->getElement(2)->getPosition(), (Vec2{e + d, y0 + d}));
        auto* texture = dynamic_cast<HSVTexture2D*>(button->getElement(2)->getTexture());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getHSVColor().hue, c.hue3);
        EXPECT_STREQ(button->getLabel()->getString(), LocalizedString(c.key));
        EXPECT_EQ(button->getLabel()->getColor(), (Color3B{250, 252, 36}));
        EXPECT_NEAR(button->getLabel()->getFrontLabel()->getFontSize(), 27, 0.001);
        EXPECT_EQ(button->getLabel()->getPosition(),
                  (Vec2{e, y0 - button->getElement(0)->getContentSize().height * 1.1f}));
        EXPECT_EQ(button->getChildren()[button->getChildrenCount() - 1], button->getLabel());

        button->flipBtn();  // the L opens to the other side
        EXPECT_FLOAT_EQ(button->getElement(2)->getPositionX(), e - d);
        EXPECT_FLOAT_EQ(button->getElement(2)->getPositionY(), y0 + d);

        // The opacity reaches the direct children, but the label's shadow has to stay at 0.
        button->setOpacity(80);
        for (Node* child : button->getChildren()) EXPECT_EQ(child->getOpacity(), 80);
        EXPECT_EQ(button->getLabel()->getShadowLabel()->getOpacity(), 0);
    }
}

TEST_F(QvMiniGameBtnTest, TakesTapsOverItsWholeBoxWithTheEngineHighlight) {
    struct Taps : Ref {
        int n = 0;
        void onTap(Ref*, unsigned) { ++n; }
    };
    RefPtr<Taps> taps = RefPtr<Taps>::adopt(new Taps());
    QvMiniGameBtn* button = QvMiniGameBtn::create(MODE_WHITE);
    button->setPosition(360, 640);
    button->addTargetWithActionForControlEvents(taps.get(), cccontrol_selector(&Taps::onTap),
                                                ControlEvent::TouchUpInside);
    scene->addChild(button);
    // Around (360, 640) the box spans x 270 to 450 and y 532 to 748. The press at (275, 740) is
    // inside and counts on release; the later tap at x 455 is outside, so n stays 1.
    down({360 - 85, 640 + 100});  // a corner of the 180 x 216 box
    EXPECT_FLOAT_EQ(button->getScale(), ControlButton::kZoomScale);
    up({360 - 85, 640 + 100});
    tap({360 + 95, 640});
    EXPECT_EQ(taps->n, 1);
}
