// Where the board sits in its band, and what each moving_type does to it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "QvGameMotion.h"
#include "QvGamePlacement.h"
#include "actions/Actions.h"
#include "base/Random.h"
#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

// 720 x 1280 screen, band from 200 to 1100, a board of 8 x 7 cells of 90.
constexpr QvGameFrame kFrame{720, 1280, 200, 1100, 720, 630};

TEST(QvGamePlacementTest, KeyPositionsAndRestingPlace) {
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kFrame);
    EXPECT_EQ(k.xL, -360);
    EXPECT_EQ(k.xR, -360);  // a full-width board has nowhere to slide across
    EXPECT_EQ(k.xC, -360);
    EXPECT_EQ(k.yT, 640 - 630 - 180);  // top of board on top of band (M = 180)
    EXPECT_EQ(k.yB, 200 - 640);
    EXPECT_EQ(k.yC, 100 - 315 - 90);
    // The resting place is the band's centre: its lower edge lies half the
    // spare height above the band's bottom.
    const eng::Vec2 rest = QvGamePlacement::holderPosition(kFrame);
    EXPECT_FLOAT_EQ(rest.x, -360);
    EXPECT_FLOAT_EQ(rest.y, 200 + 450 - 640 - 315);
    EXPECT_FLOAT_EQ(rest.y + 640, 200 + (900 - 630) / 2.0f);

    // Odd sizes halve toward zero.
    const QvGameKeyPositions odd = QvGamePlacement::keyPositions({721, 1281, 201, 1101, 451, 361});
    EXPECT_EQ(odd.xL, -360);
    EXPECT_EQ(odd.xR, 360 - 451);
    EXPECT_EQ(odd.xC, -225);
    EXPECT_EQ(odd.yC, 100 - 180 - 90);
}

TEST(QvGamePlacementTest, RowsOfAGeneratedBoard) {
    struct Case {
        int bottom, top, element, rows;
    } cases[] = {
        {0, 700, 90, 7},      // 7.77 truncated
        {200, 1100, 90, 10},  //
        {0, 89, 90, 0},       // less than one cell
        {500, 400, 90, 0},    // an upside-down band
        {0, 700, 0, 0},       // no cell size: no division by zero
        {0, 4000, 90, 15},    // never more rows than a board can hold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvGamePlacement::rowsForBand(c.bottom, c.top, c.element), c.rows)
            << c.bottom << ".." << c.top << " / " << c.element;
    }
    EXPECT_FLOAT_EQ(QvGamePlacement::holderScale(90, 720), 1.0f);
    EXPECT_FLOAT_EQ(QvGamePlacement::holderScale(60, 320), 1.5f);
}

// A board narrower than the screen, so that every key position differs.
constexpr QvGameFrame kSmall{720, 1280, 200, 1100, 450, 450};
constexpr float kSpeed = 200;

TEST(QvGameMotionTest, WhatEachMovingTypeDoes) {
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kSmall);
    struct Case {
        int type;
        bool moves, rotates, pulse, tilt;
    } cases[] = {
        {0, false, false, false, false},  {1, true, false, false, false},
        {2, false, false, false, false},  {3, true, false, false, false},
        {4, false, false, false, false},  {5, false, true, false, false},
        {6, false, false, false, false},  {7, true, true, false, false},
        {8, false, false, false, false},  {9, true, true, false, false},
        {10, false, false, false, false}, {11, false, false, false, false},
        {12, false, false, false, false}, {13, true, false, false, false},
        {14, true, false, false, false},  {15, false, false, true, false},
        {16, true, false, false, false},  {17, true, false, false, false},
        {18, false, false, false, true},  {19, false, false, false, false},
        {-3, false, false, false, false},
    };
    for (const Case& c : cases) {
        eng::seedRandom48(c.type + 11);
        const QvGameMotionPlan p = QvGameMotion::plan(c.type, false, k, kSpeed);
        EXPECT_EQ(p.moves(), c.moves) << c.type;
        EXPECT_EQ(p.rotates(), c.rotates) << c.type;
        EXPECT_EQ(p.pulse, c.pulse) << c.type;
        EXPECT_EQ(p.tilt, c.tilt) << c.type;
        if (c.type != 0 && c.type != 15 && c.type != 16) {
            EXPECT_EQ(p.turn, 0) << c.type;
        }
    }
}

// A seed whose first draws have the given parities (0 even, 1 odd, -1 either).
long seedWithParities(const std::vector<int>& parities) {
    for (long seed = 1;; ++seed) {
        eng::seedRandom48(seed);
        bool ok = true;
        for (int p : parities) {
            const long draw = eng::random48();  // drawn whether it matters or not
            ok = ok && (p < 0 || draw % 2 == p);
        }
        if (ok) return seed;
    }
}

// Which way each random motion goes for each parity of its draws: the first
// two targets, the spin per half turn and its period.
TEST(QvGameMotionTest, EachDrawParityPicksItsDirection) {
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kSmall);
    const eng::Vec2 TL{k.xL, k.yT}, TR{k.xR, k.yT}, BR{k.xR, k.yB}, BL{k.xL, k.yB};
    const eng::Vec2 left{k.xL, k.yC}, right{k.xR, k.yC}, top{k.xC, k.yT}, bottom{k.xC, k.yB};
    struct Case {
        int type;
        std::vector<int> parities;  // of the draws, in the order the plan makes them
        eng::Vec2 first, second;
        float spin, period;
    } cases[] = {
        {1, {0}, left, right, 0, 0},  // even: horizontal
        {1, {1}, top, bottom, 0, 0},  // odd: vertical
        {3, {0}, TL, TR, 0, 0},       // even: TL -> TR -> BR -> BL
        {3, {1}, TL, BL, 0, 0},       // odd: TL -> BL -> BR -> TR
        {5, {0}, {}, {}, 180, 10},
        {5, {1}, {}, {}, -180, 10},
        {7, {0, 0}, TL, TR, 180, 10},  // the spin's draw, then the tour's
        {7, {0, 1}, TL, BL, 180, 10},
        {7, {1, 0}, TL, TR, -180, 10},
        {9, {0, 0}, left, right, -180, 5},  // the slide's draw, then the spin's
        {9, {0, 1}, left, right, 180, 5},
        {9, {1, 0}, top, bottom, -180, 5},
        {16, {-1, 0}, top, bottom, 0, 0},  // the turn's draw, then: even vertical
        {16, {-1, 1}, left, right, 0, 0},  //                         odd horizontal
        {17, {0}, TL, BR, 0, 0},
        {17, {1}, TR, BL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", parities " << c.parities[0]
                                        << (c.parities.size() > 1 ? c.parities[1] : 9));
        eng::seedRandom48(seedWithParities(c.parities));
        const QvGameMotionPlan p = QvGameMotion::plan(c.type, false, k, kSpeed);
        if (c.first == eng::Vec2{} && c.second == eng::Vec2{}) {
            EXPECT_FALSE(p.moves());
        } else {
            ASSERT_GE(p.legs.size(), 2u);
            EXPECT_EQ(p.legs[0].to, c.first);
            EXPECT_EQ(p.legs[1].to, c.second);
        }
        EXPECT_EQ(p.spin, c.spin);
        EXPECT_EQ(p.spinPeriod, c.period);
    }
}

TEST(QvGameMotionTest, RandomTurnsAreWholeQuarterOrHalfTurns) {
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kSmall);
    std::set<int> stage, mini;
    for (long seed = 1; seed < 200; ++seed) {
        eng::seedRandom48(seed);
        stage.insert(static_cast<int>(QvGameMotion::plan(0, false, k, kSpeed).turn));
        eng::seedRandom48(seed);
        mini.insert(static_cast<int>(QvGameMotion::plan(0, true, k, kSpeed).turn));
    }
    EXPECT_EQ(stage, (std::set<int>{0, 90, 180, 270, 360}));
    EXPECT_EQ(mini, (std::set<int>{0, 180, 360, 540, 720, 900, 1080, 1260, 1440, 1620}));
}

TEST(QvGameMotionTest, RectangleLegsRunAtTravelSpeedBothWaysRound) {
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kSmall);
    const float across = (k.xR - k.xL) / kSpeed, down = (k.yT - k.yB) / kSpeed;
    ASSERT_GT(across, 0);
    ASSERT_GT(down, 0);
    std::set<float> firstTargetsX;
    for (long seed = 1; seed < 20; ++seed) {
        eng::seedRandom48(seed);
        const QvGameMotionPlan p = QvGameMotion::plan(3, false, k, kSpeed);
        ASSERT_EQ(p.legs.size(), 4u);
        EXPECT_EQ(p.legs[0].to, (eng::Vec2{k.xL, k.yT}));
        firstTargetsX.insert(p.legs[1].to.x);
        for (std::size_t i = 0; i < 4; ++i) {
            const eng::Vec2 from = p.legs[(i + 3) % 4].to, to = p.legs[i].to;
            const float expected = from.y == to.y ? across : down;
            EXPECT_FLOAT_EQ(p.legs[i].duration, expected) << "seed " << seed << " leg " << i;
        }
    }
    EXPECT_EQ(firstTargetsX.size(), 2u) << "both directions round should turn up";
}

TEST(QvGameMotionTest, BounceSlidesAndDiagonals) {
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kSmall);
    for (long seed = 1; seed < 12; ++seed) {
        eng::seedRandom48(seed);
        const QvGameMotionPlan slide = QvGameMotion::plan(16, false, k, kSpeed);
        ASSERT_EQ(slide.legs.size(), 2u);
        const bool horizontal = slide.legs[0].to.y == slide.legs[1].to.y;
        const float plain = horizontal ? (k.xR - k.xL) / kSpeed : (k.yT - k.yB) / kSpeed;
        for (const QvGameMotionLeg& leg : slide.legs) {
            EXPECT_TRUE(leg.bounce);
            EXPECT_FLOAT_EQ(leg.duration, 2 * plain);
        }

        eng::seedRandom48(seed);
        const bool even = eng::random48() % 2 == 0;
        eng::seedRandom48(seed);
        const QvGameMotionPlan diagonal = QvGameMotion::plan(17, false, k, kSpeed);
        ASSERT_EQ(diagonal.legs.size(), 2u);
        const eng::Vec2 a = even ? eng::Vec2{k.xL, k.yT} : eng::Vec2{k.xR, k.yT};
        const eng::Vec2 b = even ? eng::Vec2{k.xR, k.yB} : eng::Vec2{k.xL, k.yB};
        const float each = even ? 3 * (k.yT - k.yB) / kSpeed : 3 * (k.xR - k.xL) / kSpeed;
        EXPECT_EQ(diagonal.legs[0].to, a);
        EXPECT_EQ(diagonal.legs[1].to, b);
        EXPECT_FLOAT_EQ(diagonal.legs[0].duration, each);
        EXPECT_FLOAT_EQ(diagonal.legs[1].duration, each);
    }
}

TEST(QvGameMotionTest, ATourOfNoLengthLeavesTheBoardStill) {
    // A full-width board cannot slide across: no zero-time endless loop.
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kFrame);
    EXPECT_FALSE(QvGameMotion::plan(13, false, k, kSpeed).moves());
    EXPECT_TRUE(QvGameMotion::plan(14, false, k, kSpeed).moves());
    EXPECT_FALSE(QvGameMotion::plan(14, false, k, 0).moves());
}

TEST(QvGameMotionTest, AppliedSlideAndSpinMoveTheHolderFrameByFrame) {
    auto& d = eng::Director::getInstance();
    d.reset();
    d.setWinSize({720, 1280});
    auto* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.mainLoop(0);
    auto* holder = eng::Node::create();
    scene->addChild(holder);
    const QvGameKeyPositions k = QvGamePlacement::keyPositions(kSmall);
    holder->setPosition(k.xL, k.yC);

    QvGameMotionPlan plan;
    plan.legs = {{{k.xR, k.yC}, 1.0f, false}, {{k.xL, k.yC}, 1.0f, false}};
    plan.spin = 180;
    plan.spinPeriod = 10;
    QvGameMotion::apply(plan, holder);
    for (int i = 0; i < 30; ++i) d.mainLoop(1.0f / 60);
    // Half a second in (a frame either way for when the actions start).
    EXPECT_NEAR(holder->getPositionX(), (k.xL + k.xR) / 2, 5.0f);
    EXPECT_NEAR(holder->getRotation(), 9.0f, 0.7f);
    for (int i = 0; i < 60; ++i) d.mainLoop(1.0f / 60);  // 1.5 s: there and half way back
    EXPECT_NEAR(holder->getPositionX(), (k.xL + k.xR) / 2, 5.0f);
    EXPECT_NEAR(holder->getRotation(), 27.0f, 0.7f);
    d.reset();
}

}  // namespace
