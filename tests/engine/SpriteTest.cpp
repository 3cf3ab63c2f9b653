/*
 * Checks sprites and the colour layer in two ways: by asking a sprite for its current quad, which
 * needs no frame, and by running frames and reading the renderer's counters and records. The
 * fixture supplies both the scene and that renderer. Only nodes added to the scene reach the
 * records, so tests can keep other nodes outside it and still expect exact counts.
 */
#include <gtest/gtest.h>

#include "NodesTestSupport.h"
#include "base/Log.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

using namespace nodestest;

using SpriteTest = NullScene;

TEST_F(SpriteTest, MissingPicturesGiveNoSpriteAndOneLogLine) {
    LogCapture logs;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("no_such_frame.png"));
    // Emptied so that the next failed creation is counted by itself.
    logs.clear();
    EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    // A sprite told to show a missing frame keeps its picture.
    Sprite* s = Sprite::createWithTexture(quadrants());
    s->setDisplayFrame(nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{2, 2}));
}

TEST_F(SpriteTest, SiblingsOfOneSheetGoOutInOneDrawCall) {
    RefPtr<Texture2D> sheet = solid(kWhite, 16, 16);
    for (int i = 0; i < 20; ++i) {
        // The rectangles start at x = 0, 4, 8 or 12 in the sheet, and position and rotation vary
        // too. None of this may split the batch, because texture and blend stay the same.
        Sprite* s = Sprite::createWithTexture(sheet, {float(i % 4) * 4, 0, 4, 4});
        s->setPosition(float(i * 10), 100);
        s->setRotation(float(i * 7));
        scene->addChild(s);
    }
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    EXPECT_EQ(renderer.stats().vertices, 80);

    // One sprite with another blend in the middle splits the run in three.
    auto* odd = static_cast<Sprite*>(scene->getChildren()[10]);
    odd->setBlendFunc(BlendFunc::additive());
    frames();
    EXPECT_EQ(renderer.stats().drawCalls, 3);
    ASSERT_EQ(renderer.records().size(), 3u);
    // Ten sprites go out before the odd one and nine after it, so it is the second record.
    EXPECT_EQ(renderer.records()[1].blend, BlendFunc::additive());
    EXPECT_EQ(renderer.records()[1].texture, sheet.get());
}

TEST_F(SpriteTest, TrimmedAndRotatedFramesKeepTheirUntrimmedBoxAndTheirTexels) {
    RefPtr<Texture2D> sheet = solid(kWhite, 32, 32);
    // A 6 × 4 picture trimmed out of a 10 × 8 original, moved 1 right and 1 up,
    // stored turned in the sheet.
    SpriteFrame* frame = SpriteFrame::create(sheet, {8, 4, 6, 4}, true, {1, 1}, {10, 8});
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), (Size{10, 8}));
    EXPECT_EQ(s->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    Quad q = s->currentQuad();
    // Centred in 10 × 8, the 6 × 4 picture would start at (2, 2). The offset (1, 1) moves that to
    // (3, 3), and adding the size gives the far corner (9, 7).
    EXPECT_EQ(q.bl.pos, (Vec2{3, 3}));
    EXPECT_EQ(q.tr.pos, (Vec2{9, 7}));
    SpriteFrame::Corners c = frame->textureCorners();
    EXPECT_EQ(q.bl.uv, c.bl);
    EXPECT_EQ(q.br.uv, c.br);
    EXPECT_EQ(q.tl.uv, c.tl);
    EXPECT_EQ(q.tr.uv, c.tr);
    EXPECT_TRUE(s->isFrameDisplayed(frame));

    // Flipping mirrors the texels, not the box.
    s->setFlipX(true);
    s->setFlipY(true);
    q = s->currentQuad();
    EXPECT_EQ(q.bl.pos, (Vec2{3, 3}));
    // Both flips together swap diagonal corners; one alone would swap neighbours.
    EXPECT_EQ(q.bl.uv, c.tr);
    EXPECT_EQ(q.tr.uv, c.bl);
}

TEST_F(SpriteTest, TintAndOpacityReachTheVertices) {
    struct Case {
        bool premultiplied;
        // With premultiplied alpha the tint is scaled by the opacity and cut off, not rounded: 200
        // × 127 / 255 = 99.6 gives 99, and 100 × 127 / 255 = 49.8 gives 49. With straight alpha
        // the tint stays whole and only the alpha carries the opacity.
        Color4B want;
    } cases[] = {{true, {99, 49, 0, 127}}, {false, {200, 100, 0, 127}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.premultiplied);
        const std::uint8_t px[] = {255, 255, 255, 255};
        RefPtr<Texture2D> t = Texture2D::createWithRawData(px, 1, 1, c.premultiplied);
        Sprite* s = Sprite::createWithTexture(t);
        s->setColor({200, 100, 0});
        s->setOpacity(127);
        EXPECT_EQ(s->currentQuad().tl.color, c.want);
        EXPECT_EQ(s->getBlendFunc(), c.premultiplied ? BlendFunc::alphaPremultiplied()
                                                     : BlendFunc::alphaNonPremultiplied());
    }
    // A parent that cascades dims its sprites.
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    Sprite* s = Sprite::createWithTexture(solid(kWhite));
    parent->addChild(s);
    // Set after the child was attached, so the value has to travel down. White at 51 of 255,
    // premultiplied, is 51 in all four channels.
    parent->setOpacity(51);
    EXPECT_EQ(s->currentQuad().bl.color, (Color4B{51, 51, 51, 51}));
}

TEST_F(SpriteTest, ReinitialisingWithAnotherTextureTakesItsSizeAndDropsTheOldBlend) {
    Sprite* s = Sprite::createWithTexture(solid(kWhite, 4, 4));
    s->setBlendFunc(BlendFunc::additive());
    // The rectangle is larger than the 4 × 4 texture, and the content size follows it all the
    // same.
    s->setTextureRect({0, 0, 100, 20});
    EXPECT_EQ(s->getContentSize(), (Size{100, 20}));
    s->initWithTexture(solid(kRed, 8, 2));
    EXPECT_EQ(s->getContentSize(), (Size{8, 2}));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaPremultiplied());
    // A sprite without a picture draws nothing and breaks nothing.
    Sprite* empty = Sprite::create();
    scene->addChild(empty);
    empty->setTexture(nullptr);
    frames();
    // s was never added to the scene, so the count concerns the empty sprite.
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

TEST_F(SpriteTest, ColourLayerFillsItsSizeWithStraightAlpha) {
    // Shows only which size a layer takes when none is given. It stays out of the scene, so the
    // single record below belongs to l.
    LayerColor* full = LayerColor::create({10, 20, 30, 128});
    EXPECT_EQ(full->getContentSize(), (Size{720, 1280}));
    LayerColor* l = LayerColor::create({10, 20, 30, 128}, 100, 50);
    l->setPosition(5, 7);
    scene->addChild(l);
    frames();
    ASSERT_EQ(renderer.records().size(), 1u);
    const DrawRecord& r = renderer.records()[0];
    EXPECT_EQ(r.shader, ShaderKind::Color);
    EXPECT_EQ(r.blend, BlendFunc::alphaNonPremultiplied());
    // The box starts at the position itself, not half its size before it as with a centred sprite.
    EXPECT_EQ(r.bounds, (Rect{5, 7, 100, 50}));
}
