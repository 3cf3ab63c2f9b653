#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "scene/LayerColor.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

using namespace nodestest;

using NodesSpritePixel = PixelScene;

TEST_F(NodesSpritePixel, SpriteLandsWhereAnchorRotationAndScalePutIt) {
    struct Probe {
        int x, y;
        Color4B want;
    };
    struct Case {
        const char* name;
        Vec2 anchor, position;
        float rotation, scale;
        bool flipX;
        std::vector<Probe> probes;
    } cases[] = {
        // Centred at (32, 32), 20 × 20.
        {"centred",
         {0.5f, 0.5f},
         {32, 32},
         0,
         10,
         false,
         {{27, 37, kRed},
          {37, 37, kGreen},
          {27, 27, kBlue},
          {37, 27, kWhite},
          {20, 32, kBlack},
          {44, 32, kBlack}}},
        // Lower-left corner at (20, 40), turned 90° clockwise: it hangs down to y 20.
        {"turned",
         {0, 0},
         {20, 40},
         90,
         10,
         false,
         {{35, 35, kRed},
          {35, 25, kGreen},
          {25, 35, kBlue},
          {25, 25, kWhite},
          {25, 45, kBlack},
          {15, 30, kBlack}}},
        // Anchor at the top-right corner, half the size, mirrored.
        {"flipped",
         {1, 1},
         {40, 40},
         0,
         5,
         true,
         {{32, 37, kGreen},
          {37, 37, kRed},
          {32, 32, kWhite},
          {37, 32, kBlue},
          {42, 35, kBlack},
          {35, 28, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(quadrants());
        s->setAnchorPoint(c.anchor);
        s->setPosition(c.position);
        s->setRotation(c.rotation);
        s->setScale(c.scale);
        s->setFlipX(c.flipX);
        scene->addChild(s);
        Image img = frame();
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(at(img, p.x, p.y), p.want)) << p.x << "," << p.y;
        s->removeFromParent();
    }
}

TEST_F(NodesSpritePixel, RectangleLargerThanARepeatingTextureTilesIt) {
    // 3 × 1 (not a power of two): red, green, blue columns.
    RefPtr<Texture2D> t = texture(3, 1, {kRed, kGreen, kBlue});
    t->setTexParameters(
        {TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Repeat, TextureWrap::Repeat});
    Sprite* s = Sprite::createWithTexture(t);
    s->setTextureRect({0, 0, 30, 4});
    s->setAnchorPoint({0, 0});
    s->setScale(2);
    scene->addChild(s);
    Image img = frame();
    const Color4B cols[] = {kRed, kGreen, kBlue};
    for (int x = 0; x < 60; x += 1) ASSERT_TRUE(near(at(img, x, 3), cols[(x / 2) % 3])) << x;
    EXPECT_TRUE(near(at(img, 61, 3), kBlack));
    EXPECT_TRUE(near(at(img, 10, 9), kBlack));
}

TEST_F(NodesSpritePixel, RenderTextureRoundTripsIntoAnUprightSprite) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_TRUE(rt);
    LayerColor* red = LayerColor::create(kRed, 16, 16);  // the canvas's lower-left quarter
    rt->beginWithClear(0, 0, 1, 1);
    rt->drawNode(red);
    rt->end();

    Image back = rt->newImage(true);
    ASSERT_EQ(back.width(), 32);
    EXPECT_TRUE(near(at(back, 4, 4), kRed));
    EXPECT_TRUE(near(at(back, 24, 24), kBlue));
    EXPECT_TRUE(near(at(back, 4, 24), kBlue));

    // The canvas centred on screen: its red quarter at the screen's 16…32.
    rt->setPosition(32, 32);
    scene->addChild(rt);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 20, 20), kRed));
    EXPECT_TRUE(near(at(img, 20, 44), kBlue));
    EXPECT_TRUE(near(at(img, 44, 20), kBlue));
    EXPECT_TRUE(near(at(img, 8, 8), kBlack));
}

TEST_F(NodesSpritePixel, DestinationAlphaTileLightsOnlyWhereTheCanvasHoldsLight) {
    // The grid overlay's pass: light drawn additively into a transparent canvas,
    // then a tile with (destination alpha, one) over it, then the canvas shown.
    RenderTexture* canvas = RenderTexture::create(64, 64);
    ASSERT_TRUE(canvas);
    Sprite* light = Sprite::createWithTexture(solid({128, 128, 128, 128}));
    light->setBlendFunc(BlendFunc::additive());
    light->setAnchorPoint({0, 0});
    light->setScale(8, 16);  // x 0…32: the left half
    Sprite* tile = Sprite::createWithTexture(solid(kRed));
    tile->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::One});
    tile->setAnchorPoint({0, 0});
    tile->setScale(16);
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->drawNode(light);
    canvas->drawNode(tile);
    canvas->end();
    canvas->setPosition(32, 32);
    scene->addChild(canvas);
    Image img = frame();
    // Left: the light (64 after its own alpha) plus the tile × a quarter alpha.
    EXPECT_TRUE(near(at(img, 10, 30), {128, 64, 64, 255}, 10));
    EXPECT_TRUE(near(at(img, 50, 30), kBlack));
}
