#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ElementData.h"
#include "base/Ref.h"
#include "zelVec2.h"

TEST(ElementData, FreshRecordIsZeroApartFromTheBoost) {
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
    EXPECT_FLOAT_EQ(zelVec2(1, 1).Distance({4, 5}), 5.0f);
    // A quarter turn counter-clockwise about (1, 1): (2, 1) goes to (1, 2).
    zelVec2 turned = zelVec2(2, 1).Rotate({1, 1}, float(std::numbers::pi / 2));
    EXPECT_NEAR(turned.x, 1.0f, 1e-6);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6);
    zelVec2 back = turned.Rotate({1, 1}, float(-std::numbers::pi / 2));
    EXPECT_NEAR(back.x, 2.0f, 1e-6);
    EXPECT_NEAR(back.y, 1.0f, 1e-6);
}
