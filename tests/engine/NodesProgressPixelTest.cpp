/*
 * Checks by pixel probes how much of a picture a progress timer uncovers and how a nine-slice
 * sprite stretches. Each test places a node of known size on the 64 × 64 screen, renders a frame
 * and compares points inside and outside the expected regions. Probe y runs upward, so higher
 * values are nearer the top.
 */
#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "scene/ProgressTimer.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

using namespace nodestest;

using NodesProgressPixel = PixelScene;

TEST_F(NodesProgressPixel, RadialAndBarRevealTheRightParts) {
    // Quarter centres of a white 40 × 40 picture centred on (32, 32).
    enum { TR, BR, BL, TL };
    const int probe[4][2] = {{42, 42}, {42, 22}, {22, 22}, {22, 42}};
    // The radial sweep starts at the top and runs clockwise: 25 uncovers the top-right quarter, 50
    // adds the bottom right, 75 the bottom left. Reversed, 25 uncovers the top left instead.
    struct Case {
        const char* name;
        ProgressTimerType type;
        float percent;
        bool reverse;
        bool shown[4];  // TR, BR, BL, TL
    } cases[] = {
        {"radial 25", ProgressTimerType::Radial, 25, false, {true, false, false, false}},
        {"radial 50", ProgressTimerType::Radial, 50, false, {true, true, false, false}},
        {"radial 75", ProgressTimerType::Radial, 75, false, {true, true, true, false}},
        {"reversed 25", ProgressTimerType::Radial, 25, true, {false, false, false, true}},
        {"reversed 75", ProgressTimerType::Radial, 75, true, {false, true, true, true}},
        {"radial 100", ProgressTimerType::Radial, 100, false, {true, true, true, true}},
        {"radial 0", ProgressTimerType::Radial, 0, false, {false, false, false, false}},
        {"bar 50 from the bottom", ProgressTimerType::Bar, 50, false, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* pic = Sprite::createWithTexture(solid(kWhite));
        // The rect makes the picture 40 × 40 although the texture is 4 × 4, so it covers 12…51 on
        // screen.
        pic->setTextureRect({0, 0, 40, 40});
        ProgressTimer* p = ProgressTimer::create(pic);
        p->setType(c.type);
        if (c.type == ProgressTimerType::Bar) {
            p->setMidpoint({0, 0});
            // Only the height follows the percentage, growing from the bottom edge: 50 uncovers y
            // 12…31, which holds the probes at 22 but not those at 42.
            p->setBarChangeRate({0, 1});
        }
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        p->setPosition(32, 32);
        scene->addChild(p);
        Image img = frame();
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(near(at(img, probe[q][0], probe[q][1]), c.shown[q] ? kWhite : kBlack))
                << "quarter " << q;
        // Nothing outside the picture.
        EXPECT_TRUE(near(at(img, 8, 32), kBlack));
        p->removeFromParent();
    }
}

TEST_F(NodesProgressPixel, NineSliceKeepsItsCornersUnscaled) {
    // 9 × 9: 3 × 3 red corners, green edges, a blue middle.
    std::vector<Color4B> px;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Counts the axes on which the pixel lies in an outer third: (0, 0) gives 2, (4, 0)
            // gives 1 and (4, 4) gives 0.
            int edges = (x < 3 || x >= 6) + (y < 3 || y >= 6);
            px.push_back(edges == 2 ? kRed : edges == 1 ? kGreen : kBlue);
        }
    RefPtr<Texture2D> t = texture(9, 9, px);
    Scale9Sprite* s =
        Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(t, {0, 0, 9, 9}), {3, 3, 3, 3});
    ASSERT_TRUE(s);
    // Placed at (5, 5), this covers x 5…49 and y 5…34. Two 3-pixel corners per axis leave a 39 ×
    // 24 middle at x 8…46, y 8…31. Plain scaling would make the corners 15 wide and turn (8, 6)
    // red.
    s->setPreferredSize({45, 30});
    s->setAnchorPoint({0, 0});
    s->setPosition(5, 5);
    scene->addChild(s);
    Image img = frame();
    // Corners stay 3 pixels wide and high: (5…7, 5…7) and (47…49, 32…34).
    for (auto [x, y] : {std::pair{5, 5}, {7, 7}, {47, 32}, {49, 34}, {5, 34}, {49, 5}})
        EXPECT_TRUE(near(at(img, x, y), kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{8, 6}, {46, 6}, {6, 8}, {6, 31}, {27, 33}})
        EXPECT_TRUE(near(at(img, x, y), kGreen)) << x << "," << y;
    for (auto [x, y] : {std::pair{8, 8}, {27, 20}, {46, 31}})
        EXPECT_TRUE(near(at(img, x, y), kBlue)) << x << "," << y;
    // Column 50 is the first one right of the sprite, and row 35 the first one above it.
    EXPECT_TRUE(near(at(img, 50, 20), kBlack));
    EXPECT_TRUE(near(at(img, 20, 35), kBlack));
}
