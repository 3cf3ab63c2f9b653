/*
 * Draws a full-screen colour layer through a clipping node and reads pixels back to see where the
 * stencil lets it through. One test cuts with a drawn polygon, normal and inverted, the other with
 * a sprite's alpha. The layer covers the whole 64 × 64 screen, so a black probe marks a clipped
 * spot.
 */
#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

using namespace nodestest;

using NodesClippingPixel = PixelScene;

TEST_F(NodesClippingPixel, ChildrenShowOnlyInsideThePolygonOrOnlyOutsideWhenInverted) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        DrawNode* square = DrawNode::create();
        square->drawPolygon({{0, 0}, {32, 0}, {32, 32}, {0, 32}}, {1, 1, 1, 1});
        // The square covers 16…47 both ways, so each probe in the second list has at least one
        // coordinate outside it.
        square->setPosition(16, 16);
        ClippingNode* clip = ClippingNode::create(square);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(kRed, 64, 64));
        scene->addChild(clip);
        Image img = frame();
        Color4B in = inverted ? kBlack : kRed, out = inverted ? kRed : kBlack;
        for (auto [x, y] : {std::pair{20, 20}, {32, 32}, {46, 46}})
            EXPECT_TRUE(near(at(img, x, y), in)) << x << "," << y;
        for (auto [x, y] : {std::pair{8, 8}, {56, 32}, {32, 56}, {10, 50}})
            EXPECT_TRUE(near(at(img, x, y), out)) << x << "," << y;
        // Both passes share one scene: a clip left in place would show its red square through the
        // next pass's black middle.
        clip->removeFromParent();
    }
}

TEST_F(NodesClippingPixel, SpriteStencilCountsOnlyPixelsAboveTheAlphaThreshold) {
    // Left column transparent, right column opaque, stretched over the screen.
    RefPtr<Texture2D> t = texture(2, 1, {kClear, kWhite});
    Sprite* stencil = Sprite::createWithTexture(t);
    stencil->setAnchorPoint({0, 0});
    // The 2 × 1 texels become 64 × 64 pixels: the clear column spans x 0…31, the white one x
    // 32…63.
    stencil->setScale(32, 64);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create(kGreen, 64, 64));
    scene->addChild(clip);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 10, 30), kBlack));
    EXPECT_TRUE(near(at(img, 50, 30), kGreen));
    // With the default threshold the whole sprite counts.
    clip->setAlphaThreshold(1);
    img = frame();
    EXPECT_TRUE(near(at(img, 10, 30), kGreen));
}
