// The overlay's game parts: pictures from the real sheets and the pool
// manager, configured as the overlay draws them, and one frame of the real
// overlay through the null renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BoardViewFixture.h"
#include "QvGrid.h"
#include "QvPoolGridBackend.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "scene/ParticleSystem.h"
#include "scene/ProgressTimer.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

using eng::BlendFactor;
using eng::BlendFunc;

// Asks a QvPoolGridBackend for the overlay's parts and checks their textures, sizes and blends
// through casts to the concrete node types. A second test compares the baked tile with the sheet's
// pixels, with the renderer recording and without. The third gives a backend to a real QvGrid and
// reads the draw records of one generateTexture call. The backend works on the fixture's own pool
// manager, so its glows and its canvas are the manager's.
class QvPoolGridBackendTest : public qvtest::BoardViewFixture {};

TEST_F(QvPoolGridBackendTest, PicturesAreMadeTheWayTheOverlayDrawsThem) {
    QvPoolGridBackend parts(pools.get());
    // The source is multiplied by the alpha already on the target and added to what is there: a
    // value of 0.8 over alpha 0.5 adds 0.4, and over alpha 0 it adds nothing.
    const BlendFunc lighten{BlendFactor::DstAlpha, BlendFactor::One};

    // One tile per cell, repeated over the screen, lit by the canvas's alpha.
    auto* tile =
        dynamic_cast<eng::Sprite*>(parts.createGridTile(qvtest::kElementSize, {720, 1280}));
    ASSERT_TRUE(tile);
    // The texture rect is counted in texels before scaling. A picture 60 pixels wide would get
    // scale 1.5 and a rect 480 wide, which is 8 repeats and covers 720 on screen.
    const float scale = 90.0f / static_cast<float>(tile->getTexture()->pixelsWide());
    EXPECT_FLOAT_EQ(tile->getScale(), scale);
    EXPECT_NEAR(tile->getTextureRect().size.width * scale, 720, 1e-2);
    EXPECT_NEAR(tile->getTextureRect().size.height * scale, 1280, 1e-2);
    // The rect is larger than the picture, so both directions have to wrap; clamping would smear
    // the edge texels over the rest of the screen.
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapS, eng::TextureWrap::Repeat);
    EXPECT_EQ(tile->getTexture()->getTexParameters().wrapT, eng::TextureWrap::Repeat);
    EXPECT_EQ(tile->getBlendFunc(), lighten);
    EXPECT_EQ(tile->getAnchorPoint(), eng::Vec2(0, 0));

    // The combo frame as two radial sweeps of the band's size, one reversed.
    auto* bar = dynamic_cast<eng::ProgressTimer*>(parts.createComboBar({720, 800}, true));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getType(), eng::ProgressTimerType::Radial);
    EXPECT_TRUE(bar->isReverseDirection());
    EXPECT_EQ(bar->getSprite()->getContentSize(), eng::Size(720, 800));
    // The picture is the very sprite inside the bar, so a change made to it shows in the sweep.
    EXPECT_EQ(parts.comboBarPicture(bar), bar->getSprite());
    auto* forward = dynamic_cast<eng::ProgressTimer*>(parts.createComboBar({720, 800}, false));
    ASSERT_TRUE(forward);
    EXPECT_FALSE(forward->isReverseDirection());
    EXPECT_EQ(forward->getSprite()->getTexture(), bar->getSprite()->getTexture())
        << "both bars sweep one picture of the frame";
    EXPECT_NE(forward->getSprite(), bar->getSprite()) << "each fades on its own";
    EXPECT_EQ(parts.createComboBar({0, 800}, false), nullptr)
        << "a band without height has no frame";

    auto* arrow = dynamic_cast<eng::Scale9Sprite*>(parts.createTutorialArrow());
    ASSERT_TRUE(arrow);
    // Only the part between the insets stretches. An arrow 100 high becomes 170: the top 20 and
    // bottom 10 keep their height and the middle grows from 70 to 140.
    EXPECT_FLOAT_EQ(arrow->getPreferredSize().height, arrow->getOriginalSize().height * 1.7f);
    EXPECT_FLOAT_EQ(arrow->getInsetTop(), 20);
    EXPECT_FLOAT_EQ(arrow->getInsetBottom(), 10);

    auto* rain = dynamic_cast<eng::ParticleSystem*>(parts.rain());
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain->getBlendFunc(), lighten);
    // The middle of the 720 by 1280 screen.
    EXPECT_EQ(rain->getPosition(), eng::Vec2(360, 640));
    EXPECT_EQ(rain->getScale(), 2.0f);

    auto* canvas = dynamic_cast<eng::Sprite*>(parts.createCanvasSprite());
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->isFlipY()) << "a render target is bottom row first";
    EXPECT_EQ(canvas->getTexture(), pools->getRenderTexture()->getTexture());

    // Glows are the pool manager's field sprites.
    const std::size_t free = pools->freeFieldSprites();
    // A glow is on loan: the manager has one fewer until giveBackSprite returns it, and one never
    // returned would leave the pool short.
    QvLightSprite* glow = parts.takeSprite();
    ASSERT_TRUE(glow);
    EXPECT_EQ(pools->freeFieldSprites(), free - 1);
    parts.giveBackSprite(glow);
    EXPECT_EQ(pools->freeFieldSprites(), free);
}

TEST_F(QvPoolGridBackendTest, BakedPicturesAreTheSheetsPixelsMadeAheadOnlyWhereFramesAreSeen) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "frames seen" : "nothing looked at");
        // Set before the backend and its tile are made, because whether the pixels are made ahead
        // depends on it.
        renderer.setRecording(seen);
        QvPoolGridBackend parts(pools.get());
        auto* tile =
            dynamic_cast<eng::Sprite*>(parts.createGridTile(qvtest::kElementSize, {720, 1280}));
        ASSERT_TRUE(tile);
        eng::Texture2D* baked = tile->getTexture();
        // Both pending checks have to come before the first pixels() call below, which finishes
        // the picture and would end the state they look at.
        EXPECT_TRUE(baked->hasPendingPixels()) << "nothing has shown it yet";
        EXPECT_EQ(baked->isMakingPixelsAhead(), seen)
            << "made meanwhile for a frame to come, or only if ever asked for";

        // Drawn at its own size, every pixel is the sheet's texel under it.
        eng::SpriteFrame* frame =
            eng::SpriteFrameCache::getInstance().spriteFrameByName("grid_tile");
        ASSERT_TRUE(frame);
        // A rotated frame lies turned in the sheet, and the plain offset used below would then
        // pair up the wrong texels.
        ASSERT_FALSE(frame->isRotated());
        const eng::Texture2D* sheet = frame->getTexture();
        const int w = baked->pixelsWide(), h = baked->pixelsHigh();
        ASSERT_EQ(baked->pixels().size(), static_cast<std::size_t>(w) * h * 4);
        EXPECT_FALSE(baked->hasPendingPixels());
        // Equal bytes mean equal colours only if both textures agree on premultiplied alpha.
        EXPECT_EQ(baked->hasPremultipliedAlpha(), sheet->hasPremultipliedAlpha());
        const int x0 = static_cast<int>(frame->getRect().origin.x);
        const int y0 = static_cast<int>(frame->getRect().origin.y);
        // Each side is indexed with its own row width. With the frame at (10, 20) in the sheet,
        // baked pixel (3, 2) is compared with sheet pixel (13, 22).
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mismatches +=
                    std::memcmp(
                        &baked->pixels()[(static_cast<std::size_t>(y) * w + x) * 4],
                        &sheet->pixels()[(static_cast<std::size_t>(y0 + y) * sheet->pixelsWide() +
                                          x0 + x) *
                                         4],
                        4) != 0;
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(QvPoolGridBackendTest, AFrameOfTheRealOverlayEndsWithTheGridTileOnTheCanvas) {
    // The grid takes ownership of the backend, which in turn points at the fixture's pools.
    eng::RefPtr<QvGrid> grid = QvGrid::create(std::make_unique<QvPoolGridBackend>(pools.get()));
    ASSERT_TRUE(grid);
    scene->addChild(grid.get());
    grid->setCorners(1040, 240);
    grid->setFingerPosition({100, 100}, {255, 255, 255});

    renderer.beginFrame();
    grid->generateTexture(qvtest::kFrame, nullptr);
    // Taken by value, so the list outlives endFrame.
    const auto records = renderer.records();
    renderer.endFrame();

    const eng::RenderTarget* canvas = pools->getRenderTexture()->getTarget();
    // With no records the loop would pass without checking anything, and back() would be
    // undefined.
    ASSERT_FALSE(records.empty());
    for (const auto& r : records)
        EXPECT_EQ(r.target, canvas) << "nothing of the overlay reaches the screen";
    EXPECT_EQ(records.back().blend, (BlendFunc{BlendFactor::DstAlpha, BlendFactor::One}))
        << "the tile comes last";
    EXPECT_EQ(renderer.clears(), 1 + 1) << "the screen, and the canvas once";
    scene->removeChild(grid.get());
}

}  // namespace
