// The combo charge: what chains add, the drain per frame, the super bar's
// five seconds and its run-down; and the timer glow's table.
#include <gtest/gtest.h>

#include "QvConstants.h"
#include "QvGridCombo.h"
#include "QvGridTimerGlow.h"

namespace {

// Steps the combo charge by hand, with no scene or clock: each drain or tickCharge call stands for
// one frame. Chains raise a value that is full at 50, short chains lower it, and drain wears it
// down. A full bar switches to the charged state, in which tickCharge counts the time and drain,
// told what the bars show, ends the run-down. The status reads 1 + value / 50 in normal play and
// -1 from the charge until the bars are empty.
constexpr float kFrame = 1.0f / 60.0f;

TEST(QvGridCombo, ChainsAddTheirLengthOverTenPlusAThirdOfANinthOfTheBar) {
    // The amounts follow (count / 10 + 0.3) * 50 / 9, doubled on the bonus stage: a chain of 3
    // gives 0.6 * 5.56 = 3.33.
    struct {
        int count;
        bool bonus;
        float added;
    } table[] = {
        {3, false, 0.6f * 50 / 9},   // about 3.33
        {10, false, 1.3f * 50 / 9},  // about 7.22
        {3, true, 1.2f * 50 / 9},    // the bonus stage counts twice: about 6.67
        {25, false, 2.8f * 50 / 9},
    };
    for (auto [count, bonus, added] : table) {
        QvGridCombo combo;
        // The result is true only for the chain that fills the bar, which none of these does from
        // empty.
        EXPECT_FALSE(combo.addCombo(count, bonus));
        EXPECT_NEAR(combo.getComboValue(), added, 1e-4)
            << count << (bonus ? " on the bonus stage" : "");
        EXPECT_NEAR(combo.getComboCoefStatus(), 1 + added / 50, 1e-5);
    }
    QvGridCombo three;
    three.addCombo(3, false);
    EXPECT_NEAR(three.getComboValue(), 3.333f, 1e-3);
}

TEST(QvGridCombo, SevenQuickChainsOfTenChargeTheSuperBar) {
    QvGridCombo combo;
    for (int chain = 1; chain <= 6; ++chain) {
        EXPECT_FALSE(combo.addCombo(10, false)) << "chain " << chain;
        // Six chains of 7.22 make 43.33, and 18 frames of drain take 0.45, leaving 42.88. The
        // seventh brings that to 50.1, just enough to charge.
        for (int f = 0; f < 3; ++f) combo.drain(720, combo.getComboValue());  // 0.05 s apart
    }
    EXPECT_GT(combo.getComboCoefStatus(), 1.8f);
    EXPECT_TRUE(combo.addCombo(10, false));
    EXPECT_EQ(combo.getComboValue(), 50.0f) << "held at a full bar";
    EXPECT_TRUE(combo.isSuperCharged());
    EXPECT_EQ(combo.getSuperTimer(), 5.0f);
    EXPECT_EQ(combo.getComboCoefStatus(), -1.0f);

    // While charged nothing feeds or drains the bar.
    EXPECT_FALSE(combo.addCombo(10, false));
    EXPECT_FALSE(combo.removeCombo());
    for (int f = 0; f < 100; ++f) combo.drain(720, 50);
    EXPECT_EQ(combo.getComboValue(), 50.0f);
}

TEST(QvGridCombo, AShortChainGoesBelowZeroForOneFrameOnly) {
    QvGridCombo combo;
    combo.addCombo(3, false);
    for (int f = 0; f < 53; ++f) combo.drain(720, 0);  // 3.33 - 53 * 0.025 = 2.0
    ASSERT_NEAR(combo.getComboValue(), 2.0f, 1e-2);
    // Takes a fixed 50 / 9 = 5.56 and doesn't stop at zero; the next drain brings the value back
    // up to 0.
    EXPECT_TRUE(combo.removeCombo());
    EXPECT_NEAR(combo.getComboValue(), 2.0f - 50.0f / 9, 1e-2);  // -3.56
    EXPECT_LT(combo.getComboCoefStatus(), 1.0f);
    combo.drain(720, 0);
    EXPECT_EQ(combo.getComboValue(), 0.0f);
    EXPECT_EQ(combo.getComboCoefStatus(), 1.0f);
}

TEST(QvGridCombo, TheBarDrainsFasterOnWideScreens) {
    // 0.025 a frame below 768 pixels (a full bar: 2000 frames), 0.04 from 768
    // on (1250 frames). Counted from just under full, the nearest a bar gets
    // without charging.
    struct {
        int width;
        float perFrame;
    } table[] = {{720, 0.025f}, {767, 0.025f}, {768, 0.04f}, {1080, 0.04f}};
    for (auto [width, perFrame] : table) {
        QvGridCombo combo;
        for (int i = 0; i < 6; ++i) combo.addCombo(10, false);  // 43.33
        combo.addCombo(5, false);                               // + 4.44 = 47.78
        const float start = combo.getComboValue();
        int n = 0;
        // The bound only ends the loop if the bar never empties. From 47.78 about 1911 frames are
        // expected at 0.025 and 1194 at 0.04.
        while (combo.getComboValue() > 0 && n < 5000) {
            combo.drain(width, 0);
            ++n;
        }
        EXPECT_NEAR(n, start / perFrame, 1) << width;
        EXPECT_EQ(combo.getComboValue(), 0.0f) << "the last crumbs under 0.01 are dropped";
    }
}

TEST(QvGridCombo, TheChargeLastsFiveSecondsThenRunsDownUntilTheBarsShowZero) {
    QvGridCombo combo;
    // Without drain between them seven chains reach 50.56, so the last one charges the bar.
    for (int i = 0; i < 7; ++i) combo.addCombo(10, false);
    int frame = 0;
    while (!combo.tickCharge(kFrame) && frame < 400) ++frame;
    // The loop leaves out the tick that returned true, so it is added here.
    ++frame;
    EXPECT_NEAR(frame, 300, 1) << "5 s of frames";
    EXPECT_EQ(combo.getSuperTimer(), 0.0f);
    EXPECT_EQ(combo.getComboValue(), 0.0f);
    EXPECT_TRUE(combo.isSuperEnding());
    EXPECT_EQ(combo.getComboCoefStatus(), -1.0f)
        << "taps still remove groups while the bars run down";
    EXPECT_FALSE(combo.tickCharge(kFrame)) << "the end comes once";
    EXPECT_FALSE(combo.addCombo(10, false));

    // A shown value above zero keeps the charge alive although the combo value is already 0; only
    // a drain that is told 0 ends it.
    combo.drain(720, 12.5f);  // the bars are on their way down
    EXPECT_TRUE(combo.isSuperCharged());
    combo.drain(720, 0);  // they show 0 %
    EXPECT_FALSE(combo.isSuperCharged());
    EXPECT_FALSE(combo.isSuperEnding());
    EXPECT_EQ(combo.getComboCoefStatus(), 1.0f);
    EXPECT_FALSE(combo.addCombo(3, false));
    EXPECT_NEAR(combo.getComboValue(), 3.333f, 1e-3);
}

TEST(QvGridTimerGlow, FillOfTheLevelBarGivesColourAndSize) {
    // The sizes fit 150 * (fill - 0.6) for green and 180 * (0.4 - fill) for red: 0.9 gives 45 and
    // 0.1 gives 54. From 0.4 to 0.6 the size is 0.
    const eng::Color3B green = accentColor[2], red = accentColor[0];
    struct {
        float fill;
        float scale;
        eng::Color3B color;
    } table[] = {
        {0.9f, 45, green}, {1.0f, 60, green}, {0.1f, 54, red}, {0.0f, 72, red},
        {0.5f, 0, {}},     {0.6f, 0, {}},     {0.4f, 0, {}},
    };
    for (auto [fill, scale, color] : table) {
        auto glow = QvGridTimerGlow::forFill(fill);
        EXPECT_NEAR(glow.scale, scale, 1e-3) << fill;
        // With a size of 0 there is no glow to see, so colour and opacity are left unchecked.
        if (scale > 0) {
            EXPECT_EQ(glow.color, color) << fill;
            EXPECT_EQ(glow.opacity, 210) << fill;
        }
    }
}

}  // namespace
