// Pictures made on the CPU against the same nodes drawn by the GL renderer
// into a clear canvas: plain, turned and trimmed frames, flipped, tinted,
// scaled down and up, blended or copied, nine-slice sprites, and every picture
// the board is built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QvConstants.h"
#include "QvPictureComposer.h"
#include "TestSupport.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "scene/RenderTexture.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

// A 24 x 20 sheet of smooth but everywhere different colours, half
// transparent at one side, so that any misplaced or mis-weighted sample shows.
eng::Texture2D* sheet() {
    // Colour bytes are stored already multiplied by alpha, as the premultiplied flag given to
    // createWithRawData requires. At x = 20 alpha is 128, so red is 200 * 128 / 255 = 100.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            const auto a = static_cast<std::uint8_t>(x < 12 ? 255 : 128);
            px.insert(px.end(), {static_cast<std::uint8_t>((x * 10) * a / 255),
                                 static_cast<std::uint8_t>((y * 12) * a / 255),
                                 static_cast<std::uint8_t>(((x * 7 + y * 5) % 256) * a / 255), a});
        }
    return eng::Texture2D::createWithRawData(px.data(), 24, 20, true);
}

// The director is handed a bare pointer to the renderer, so the fixture owns it and has to keep it
// alive for as long as the director may draw with it.
class Composer : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({720, 1280});
        view = qvtest::offscreenView(64, 64);
        QV_SKIP_WITHOUT_GL(view)
        gl = eng::GLRenderer::create(*view);
        ASSERT_TRUE(gl);
        d.setRenderer(gl.get());
    }
    // The order matters: the director is reset and the cached frames are dropped while the
    // renderer still exists, and the renderer goes before the view it was created on.
    void TearDown() override {
        eng::Director::getInstance().reset();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        gl.reset();
        view.reset();
    }

    // The node drawn through GL into a clear canvas of w x h and made on the
    // CPU; the largest difference of any channel of any pixel.
    static int worstOnCanvas(eng::Node* node, int w, int h) {
        eng::Image cpu;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // After a refusal cpu stays empty, and the size check below reports it as 256.
        EXPECT_TRUE(composeNodePicture(*node, w, h, cpu));
        eng::RefPtr<eng::RenderTexture> canvas = eng::RenderTexture::create(w, h);
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNode(node);
        canvas->end();
        const eng::Image drawn = canvas->newImage(true);
        // 256 is one more than two bytes can differ by, so it exceeds the tolerance of every
        // caller. The check also guards the loop, which indexes both buffers by the length of cpu.
        if (cpu.width() != drawn.width() || cpu.height() != drawn.height()) return 256;
        int worst = 0;
        for (std::size_t i = 0; i < cpu.dataLength(); ++i)
            worst = std::max(worst, std::abs(int(cpu.data()[i]) - int(drawn.data()[i])));
        return worst;
    }

    // The sprite scaled to `width` at the canvas's corner, as a picture is made.
    static int worstDifference(eng::Sprite* sprite, int width, bool copy = true) {
        // Content size does not include the scale, so repeated calls on one sprite do not
        // compound. A 12 x 9 frame at width 5 gets scale 0.4167, and its height of 3.75 rounds to
        // 4 canvas rows.
        const float scale = static_cast<float>(width) / sprite->getContentSize().width;
        sprite->setScale(scale);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        if (copy) sprite->setBlendFunc(eng::BlendFunc::disable());
        const eng::Size content = sprite->getContentSize();
        return worstOnCanvas(sprite, static_cast<int>(std::lround(content.width * scale)),
                             static_cast<int>(std::lround(content.height * scale)));
    }

    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> gl;
};

}  // namespace

TEST_F(Composer, FramesComeOutAsTheRendererDrawsThem) {
    eng::RefPtr<eng::Texture2D> texture = sheet();
    // An original size larger than the rect marks a trimmed frame, such as 8 x 6 texels kept out
    // of 12 x 12. A turned frame still gives its rect in upright size, 9 x 14 in both columns.
    const struct {
        const char* what;
        eng::Rect rect;
        bool rotated;
        eng::Vec2 offset;
        eng::Size original;
        bool flipX, flipY, nearest, tinted;
    } cases[] = {
        {"plain", {2, 3, 10, 8}, false, {0, 0}, {10, 8}, false, false, false, false},
        {"turned", {1, 2, 9, 14}, true, {0, 0}, {9, 14}, false, false, false, false},
        {"trimmed", {4, 1, 8, 6}, false, {1, -2}, {12, 12}, false, false, false, false},
        {"turned and trimmed", {10, 4, 6, 11}, true, {-1, 1}, {10, 15}, false, false, false, false},
        {"flipped", {3, 5, 12, 9}, false, {0, 0}, {12, 9}, true, true, false, false},
        {"nearest", {0, 0, 24, 20}, false, {0, 0}, {24, 20}, false, false, true, false},
        {"tinted and faded", {2, 3, 10, 8}, false, {0, 0}, {10, 8}, false, false, false, true},
    };
    for (const auto& c : cases) {
        // The filter belongs to the one texture shared by all cases, so it is set on each pass;
        // otherwise the nearest setting would carry over into the tinted case that follows.
        if (c.nearest)
            texture->setAliasTexParameters();
        else
            texture->setAntiAliasTexParameters();
        eng::SpriteFrame* frame =
            eng::SpriteFrame::create(texture.get(), c.rect, c.rotated, c.offset, c.original);
        // Widths at which no nearest sample falls exactly between two texels.
        for (int width : {c.nearest ? 16 : 5, 40, 64}) {
            // At width 5 the 24-texel sheet would be sampled at 2.5 * 24 / 5 = 12, right on the
            // edge between two texels, where rounding may pick either. At width 16 the samples
            // fall at 0.75, 2.25, 3.75 and so on, clear of the edges.
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrame(frame);
            sprite->setFlipX(c.flipX);
            sprite->setFlipY(c.flipY);
            if (c.tinted) {
                sprite->setColor({255, 128, 40});
                sprite->setOpacity(150);
            }
            EXPECT_LE(worstDifference(sprite.get(), width), 2) << "copied";
            EXPECT_LE(worstDifference(sprite.get(), width, false), 2) << "blended";
        }
    }
}

TEST_F(Composer, TheBoardsPicturesComeOutAsTheRendererDrawsThem) {
    auto& cache = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("hd/quorvel_main.plist"));
    // The six shapes and four boost overlays the pools are built from.
    std::vector<std::string> names(shapeNames, shapeNames + 6);
    // The pointer ranges take entries 0 to 5 of shapeNames and 0 to 3 of boostNames, so neither
    // array may become shorter than that.
    names.insert(names.end(), boostNames, boostNames + 4);
    for (const std::string& name : names)
        for (int width : {45, 90, 180}) {
            SCOPED_TRACE(name + " at " + std::to_string(width));
            eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrameName(name);
            ASSERT_TRUE(sprite);
            EXPECT_LE(worstDifference(sprite.get(), width), 2);
        }
}

TEST_F(Composer, NineSliceSpritesAndTheirOwnBlendsComeOutAsTheRendererDrawsThem) {
    eng::RefPtr<eng::Texture2D> texture = sheet();
    eng::SpriteFrame* frame = eng::SpriteFrame::create(texture.get(), {1, 1, 20, 16});
    for (const eng::BlendFunc blend :
         {eng::BlendFunc::alphaPremultiplied(), eng::BlendFunc::alphaNonPremultiplied(),
          eng::BlendFunc{eng::BlendFactor::DstAlpha, eng::BlendFactor::One}}) {
        // On a clear canvas the premultiplied blend keeps the source, while the non-premultiplied
        // one weights it by its own alpha again: 128 becomes about 64. With DstAlpha as source
        // factor the weight is the canvas's alpha, 0, so the result stays clear.
        SCOPED_TRACE(static_cast<int>(blend.src));
        // Small, and large enough to be made in several bands of rows.
        for (const eng::Size size : {eng::Size(57, 33), eng::Size(700, 1020)}) {
            // The insets leave borders of 5 texels left and right and 4 above and below in the 20
            // x 16 frame. At 57 x 33 the middle therefore stretches from 10 x 8 to 47 x 25.
            eng::RefPtr<eng::Scale9Sprite> panel =
                eng::Scale9Sprite::createWithSpriteFrame(frame, {5, 4, 10, 8});
            panel->setAnchorPoint({0, 0});
            panel->setPreferredSize(size);
            panel->setBlendFunc(blend);
            EXPECT_LE(worstOnCanvas(panel.get(), static_cast<int>(size.width),
                                    static_cast<int>(size.height)),
                      2);
        }
    }
}

TEST_F(Composer, WhatTheCpuCannotDrawTheSameIsLeftToTheRenderer) {
    eng::RefPtr<eng::Texture2D> texture = sheet();
    // One picture is shared by all the refusals, so the emptiness check at the end covers each of
    // them.
    eng::Image out;
    eng::RefPtr<eng::Sprite> turned = eng::Sprite::createWithTexture(texture.get());
    turned->setRotation(30);
    EXPECT_FALSE(composeNodePicture(*turned, 24, 20, out));
    eng::RefPtr<eng::Sprite> parent = eng::Sprite::createWithTexture(texture.get());
    parent->addChild(eng::Sprite::createWithTexture(texture.get()));
    EXPECT_FALSE(composeNodePicture(*parent, 24, 20, out));
    eng::RefPtr<eng::Node> plain = eng::Node::create();
    EXPECT_FALSE(composeNodePicture(*plain, 24, 20, out));
    eng::RefPtr<eng::Sprite> inverting = eng::Sprite::createWithTexture(texture.get());
    inverting->setBlendFunc({eng::BlendFactor::OneMinusDstColor, eng::BlendFactor::Zero});
    EXPECT_FALSE(composeNodePicture(*inverting, 24, 20, out));
    eng::RefPtr<eng::RenderTexture> canvas = eng::RenderTexture::create(8, 8);
    EXPECT_FALSE(composeNodePicture(*canvas->getSprite(), 8, 8, out));
    // This comes last because the wrap mode is set on the shared texture: done earlier, it could
    // be the reason for the other refusals and hide the one under test. Repeating along one axis
    // is enough to be refused.
    texture->setTexParameters({eng::TextureFilter::Linear, eng::TextureFilter::Linear,
                               eng::TextureWrap::Repeat, eng::TextureWrap::Clamp});
    eng::RefPtr<eng::Sprite> repeating = eng::Sprite::createWithTexture(texture.get());
    EXPECT_FALSE(composeNodePicture(*repeating, 24, 20, out));
    EXPECT_TRUE(out.empty()) << "a refusal leaves the picture alone";
}
