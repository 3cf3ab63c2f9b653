#include <gtest/gtest.h>

#include <cmath>

#include "QvMenuSettingsBtn.h"
#include "QvToggleButton.h"
#include "WidgetsFixture.h"

using namespace eng;
using qvtest::WidgetsFixture;

namespace {
struct Taps : Ref {
    int taps = 0;
    void onTap(Ref*, unsigned) { ++taps; }
};
}  // namespace

// The menu's bottom panel: the gear on the right at x 620, three items that
// unfold to the left, and an achievements button that slides 200 away.
class QvMenuSettingsBtnTest : public WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        taps = RefPtr<Taps>::adopt(new Taps());
        settings = QvMenuSettingsBtn::create("settings_btn.png");
        ASSERT_TRUE(settings);
        settings->setPosition(0, 100);
        settings->setBtnPosition(620);
        settings->setMoveOffet(200);
        for (const char* name : {"info.png", "sound_btn_on.png", "music_btn.png"})
            settings->suAddNode(
                QvToggleButton::create(taps.get(), name, cccontrol_selector(&Taps::onTap)));
        achievements = QvToggleButton::create(taps.get(), "game_centre_btn.png", nullptr);
        achievements->setPosition(500, 0);
        settings->suAddMenuItem(achievements.get());
        scene->addChild(settings.get());
    }
    Node* item(int i) const { return settings->getItems()[static_cast<std::size_t>(i)]; }
    // A tap on the gear; the actions it starts take their first step (at
    // their start) on the next frame, so time counts from there.
    void tapGear() {
        tap({620, 100});
        frames(1);
    }
    // The slot of item i on the screen.
    Vec2 slot(int i) const { return {static_cast<float>(settings->getPosition(i)), 100}; }

    RefPtr<Taps> taps;
    RefPtr<QvMenuSettingsBtn> settings;
    RefPtr<QvToggleButton> achievements;
};

TEST_F(QvMenuSettingsBtnTest, FoldedItemsAreTransparentDisabledAndGatheredAtTheGear) {
    const auto& children = settings->getChildren();
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0], settings->getMenuItemLayer());
    EXPECT_EQ(children[1], settings->getGear());
    EXPECT_EQ(children[2], item(0));
    EXPECT_FALSE(settings->isTouchEnabled());
    EXPECT_TRUE(settings->getGear()->hasNewTouchEffect());
    EXPECT_EQ(settings->getGearHeight(),
              static_cast<int>(settings->getGear()->getContentSize().height));
    EXPECT_EQ(settings->getItemHalfWidth(), static_cast<int>(item(0)->getContentSize().width / 2));
    for (int i = 0; i < 3; ++i) {
        auto* b = static_cast<QvToggleButton*>(item(i));
        EXPECT_EQ(b->getOpacity(), 0);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FLOAT_EQ(b->getPositionX(), 620);
    }
    // The slots: two from the left of the screen, the rest from its centre (x 360).
    const int hw = settings->getItemHalfWidth();
    EXPECT_EQ(settings->getPosition(0), static_cast<int>(36 + hw));
    EXPECT_EQ(settings->getPosition(1), static_cast<int>(216 + hw));
    EXPECT_EQ(settings->getPosition(2), static_cast<int>(504 - hw));
    EXPECT_EQ(settings->getPosition(7), settings->getPosition(2));
    // A folded item under the gear takes no tap: the gear does.
    tap(slot(0));
    EXPECT_EQ(taps->taps, 0);
    settings->suAddNode(Node::create());  // refused, not added
    EXPECT_EQ(settings->getItems().size(), 3u);
}

TEST_F(QvMenuSettingsBtnTest, UnfoldsOneItemAfterAnotherAndFoldsBackLastFirst) {
    tapGear();
    ASSERT_TRUE(settings->isOpen());
    EXPECT_EQ(settings->getGear()->getIcon()->getColor(), (Color3B{10, 130, 202}));
    // Item i flies for 0.2 + 0.02 i s; linear, so at 0.1 s item 0 is half way.
    frames(6);
    EXPECT_NEAR(item(0)->getPositionX(), (620 + settings->getPosition(0)) / 2.0f, 1.5);
    frames(6);  // 0.2 s
    EXPECT_NEAR(item(0)->getPositionX(), settings->getPosition(0), 0.01);
    EXPECT_GT(std::abs(item(1)->getPositionX() - settings->getPosition(1)), 1);
    EXPECT_NEAR(settings->getMenuItemLayer()->getPositionX(), -200, 0.01);
    EXPECT_NEAR(settings->getGear()->getRotation(), 180, 0.01);
    frames(3);  // 0.25 s: all out
    for (int i = 0; i < 3; ++i) {
        auto* b = static_cast<QvToggleButton*>(item(i));
        EXPECT_NEAR(b->getPositionX(), settings->getPosition(i), 0.01) << i;
        EXPECT_FLOAT_EQ(b->getPositionY(), 0);
        EXPECT_EQ(b->getOpacity(), 255);
        EXPECT_TRUE(b->isEnabled());
    }
    tap(slot(1));
    EXPECT_EQ(taps->taps, 1);  // open, the items take taps

    tapGear();
    ASSERT_FALSE(settings->isOpen());
    EXPECT_EQ(settings->getGear()->getIcon()->getColor(), Color3B::white());
    EXPECT_FALSE(static_cast<QvToggleButton*>(item(0))->isEnabled());
    // Back in 0.24 − 0.02 i s: the last item is home first.
    frames(12);  // 0.2 s
    EXPECT_NEAR(item(2)->getPositionX(), 620, 0.01);
    EXPECT_EQ(item(2)->getOpacity(), 0);
    EXPECT_GT(std::abs(item(0)->getPositionX() - 620), 1);
    EXPECT_NEAR(settings->getMenuItemLayer()->getPositionX(), 0, 0.01);
    EXPECT_NEAR(settings->getGear()->getRotation(), 0, 0.01);
    frames(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(item(i)->getPositionX(), 620, 0.01) << i;
        EXPECT_EQ(item(i)->getOpacity(), 0) << i;
    }
    tap(slot(1));
    EXPECT_EQ(taps->taps, 1);
}

TEST_F(QvMenuSettingsBtnTest, FoldingHalfWayStartsFromWhereTheItemsAre) {
    tapGear();
    frames(6);
    const float x0 = item(0)->getPositionX();
    const std::uint8_t opacity0 = item(0)->getOpacity();
    ASSERT_GT(std::abs(x0 - 620), 20);
    tapGear();
    frames(1);
    // No jump: one frame on from where it was, heading home.
    EXPECT_NEAR(item(0)->getPositionX(), x0, 20);
    EXPECT_LE(item(0)->getOpacity(), opacity0);
    frames(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(item(i)->getPositionX(), 620, 0.01) << i;
        EXPECT_EQ(item(i)->getOpacity(), 0) << i;
    }
    EXPECT_NEAR(settings->getMenuItemLayer()->getPositionX(), 0, 0.01);
    EXPECT_FALSE(settings->isOpen());
}
