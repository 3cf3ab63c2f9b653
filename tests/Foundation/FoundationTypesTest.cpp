/*
 * Checks three small building blocks that share no state: the starting values of ElementData
 * records, the vector arithmetic of zelVec2, and the constant tables that are indexed by enum
 * values. The table checks matter because an entry's position carries its meaning, so inserting or
 * reordering entries breaks lookups without a compile error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ElementData.h"
#include "QvConstants.h"
#include "base/Ref.h"
#include "zelVec2.h"

TEST(ElementData, FreshRecordIsZeroApartFromTheBoost) {
    // Records are reference counted, so they are created with new and given up with release()
    // instead of delete.
    auto* generated = new ElementData();
    EXPECT_EQ(generated->boostType, BOOST_NONE);
    EXPECT_EQ(generated->column, 0);
    EXPECT_EQ(generated->row, 0);
    EXPECT_EQ(generated->elementType, 0);
    // The engine colour defaults to white; a record must not.
    EXPECT_EQ(generated->color, eng::Color3B(0, 0, 0));
    EXPECT_EQ(generated->colorType, 0);
    EXPECT_EQ(generated->dropType, 0);
    for (bool check : generated->sideChecks) EXPECT_FALSE(check);
    EXPECT_EQ(generated->delay, 0.0f);
    EXPECT_FALSE(generated->byBoost);
    EXPECT_EQ(generated->scoreGroup, 0);
    EXPECT_FALSE(generated->byPlayer);
    EXPECT_FALSE(generated->keep);
    generated->release();

    auto* bomb = new ElementData(BOOST_BOMB);
    EXPECT_EQ(bomb->boostType, BOOST_BOMB);
    bomb->release();
}

TEST(ZelVec2, LengthDistanceAndRotation) {
    EXPECT_FLOAT_EQ(zelVec2(3, 4).GetLength(), 5.0f);
    // The differences are 3 and 4, so the distance is sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(zelVec2(1, 1).Distance({4, 5}), 5.0f);
    // A quarter turn counter-clockwise about (1, 1): (2, 1) goes to (1, 2).
    zelVec2 turned = zelVec2(2, 1).Rotate({1, 1}, float(std::numbers::pi / 2));
    // The offset from the centre is (1, 0). A quarter turn makes it (0, 1), and adding the centre
    // back gives (1, 2). Sine and cosine are rounded, hence the tolerance.
    EXPECT_NEAR(turned.x, 1.0f, 1e-6);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6);
    zelVec2 back = turned.Rotate({1, 1}, float(-std::numbers::pi / 2));
    EXPECT_NEAR(back.x, 2.0f, 1e-6);
    EXPECT_NEAR(back.y, 1.0f, 1e-6);
}

TEST(QvConstants, PictureSlotsAndShiftWidths) {
    // Boost names start right after the six shapes, in overlay-row order.
    EXPECT_STREQ(shapeNames[ELEMENT_STAR], "star");
    EXPECT_STREQ(boostNames[0], "bomb");
    EXPECT_STREQ(boostNames[2], "vertical_line");
    EXPECT_STREQ(boostNames[8], "money_boost");
    // Shifts tuned in single precision keep that value once widened.
    EXPECT_NE(palette[COLOR_RED].saturation, -0.08);
    // Widening -0.08f keeps its single-precision rounding, so it differs from the double -0.08.
    // Dropping the f suffix in the table would change the red shift slightly, while the orange one
    // is a true double.
    EXPECT_EQ(palette[COLOR_RED].saturation, double(-0.08f));
    EXPECT_EQ(palette[COLOR_ORANGE].saturation, -0.08);
    for (std::size_t i = 0; i < kDefaultPrefCount; ++i) {
        EXPECT_EQ(defaultPrefs[i].color, static_cast<int>(i)) << "shape and colour go together";
        EXPECT_EQ(defaultPrefs[i].shape, static_cast<int>(i));
    }
}
