// The element and boost pictures packed into one texture at pool build: each
// picture keeps its own texture (name, size, pixels, colour) and is found in
// the atlas as it is, so a board of every shape, colour and boost draws its
// pieces in one call.
#include <gtest/gtest.h>

#include <memory>

#include "BoardViewFixture.h"
#include "PoolsGLFixture.h"
#include "QvPlatformeManager.h"
#include "TestSupport.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"

namespace {

using qvtest::BoardViewFixture;

// Compares the packed atlas with the separate pictures it was made from: in memory texel by texel,
// through a GL render target by drawing both, and on a full board by counting draw calls. The
// function below lists a manager's element textures and then its boost textures as raw pointers,
// so the manager has to outlive the list. The two GL tests build managers of their own, while the
// board test uses the fixture's pools and recording renderer.
std::vector<HSVTexture2D*> everyPicture(const QvPoolManager& pools) {
    std::vector<HSVTexture2D*> all;
    for (int shape = 0; shape < QvPoolManager::kShapeRows; ++shape)
        for (int color = 0; color < QvPoolManager::kColors; ++color)
            all.push_back(pools.getElementTexture(shape, color));
    for (int row = 0; row < QvPoolManager::kBoostRows; ++row)
        for (int color = 0; color < QvPoolManager::kColors; ++color)
            all.push_back(pools.getBoostTexture(row, color));
    return all;
}

class QvPoolAtlasGL : public qvtest::PoolsGLFixture {};

}  // namespace

TEST_F(QvPoolAtlasGL, EveryPictureSitsInTheAtlasPixelForPixelWithItsEdgesAround) {
    for (int elementSize : {45, 90, 180}) {  // one atlas per resolution
        SCOPED_TRACE(elementSize);
        eng::RefPtr<QvPoolManager> pools = QvPoolManager::create(720, 1280, elementSize);
        ASSERT_TRUE(pools);
        eng::Texture2D* atlas = pools->getAtlas();
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(atlas->hasPremultipliedAlpha());
        const int aw = atlas->pixelsWide();
        // Rows lie one after another, four bytes to a pixel: in an atlas 1024 wide, pixel (3, 2)
        // starts at byte (2 * 1024 + 3) * 4 = 8204.
        auto atlasAt = [&](int x, int y) {
            return &atlas->pixels()[(static_cast<std::size_t>(y) * aw + x) * 4];
        };
        std::vector<eng::Rect> taken;
        for (HSVTexture2D* t : everyPicture(*pools)) {
            ASSERT_TRUE(t);
            ASSERT_EQ(t->getAtlas(), atlas);
            EXPECT_EQ(t->pixelsWide(), elementSize) << "the picture keeps its own size";
            const int w = t->pixelsWide(), h = t->pixelsHigh();
            const int x0 = static_cast<int>(t->getAtlasOrigin().x);
            const int y0 = static_cast<int>(t->getAtlasOrigin().y);
            // The origin is the picture's first texel, not its border's, so 1 is the least that
            // leaves room for the border. A 90-pixel picture at 1 has border columns 0 and 91 and
            // needs an atlas at least 92 wide.
            ASSERT_GE(x0, 1);
            ASSERT_GE(y0, 1);
            ASSERT_LE(x0 + w + 1, aw);
            ASSERT_LE(y0 + h + 1, atlas->pixelsHigh());
            // The border (one pixel all round) repeats the picture's edge.
            auto own = [&](int x, int y) {
                // Coordinates one step outside fold back onto the nearest edge texel, corners too:
                // (-1, -1) is expected to equal (0, 0).
                x = std::clamp(x, 0, w - 1);
                y = std::clamp(y, 0, h - 1);
                return &t->pixels()[(static_cast<std::size_t>(y) * w + x) * 4];
            };
            int mismatches = 0;
            for (int y = -1; y <= h; ++y)
                for (int x = -1; x <= w; ++x)
                    mismatches += std::memcmp(atlasAt(x0 + x, y0 + y), own(x, y), 4) != 0;
            EXPECT_EQ(mismatches, 0);
            // The box takes in the border, so neighbours may touch but not share border texels; a
            // box ending at 92 and one starting at 92 pass the strict comparisons below.
            const eng::Rect box(static_cast<float>(x0 - 1), static_cast<float>(y0 - 1),
                                static_cast<float>(w + 2), static_cast<float>(h + 2));
            for (const eng::Rect& other : taken)
                EXPECT_FALSE(box.getMinX() < other.getMaxX() && other.getMinX() < box.getMaxX() &&
                             box.getMinY() < other.getMaxY() && other.getMinY() < box.getMaxY())
                    << "pictures overlap";
            taken.push_back(box);
        }
    }
}

TEST_F(QvPoolAtlasGL, AnElementDrawnFromTheAtlasLooksAsItsOwnTextureWould) {
    eng::RefPtr<QvPoolManager> pools = QvPoolManager::create(720, 1280, 90);
    ASSERT_TRUE(pools);
    eng::RefPtr<eng::RenderTexture> canvas = eng::RenderTexture::create(90, 90);
    auto drawn = [&](eng::Texture2D* texture) {
        eng::Sprite* s = eng::Sprite::createWithTexture(texture);
        s->setAnchorPoint({0, 0});
        // Without blending the texels land on the canvas as sampled, alpha included, not mixed
        // with the clear colour.
        s->setBlendFunc(eng::BlendFunc::disable());
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNode(s);
        canvas->end();
        return canvas->newImage(true);
    };
    HSVTexture2D* picture = pools->getElementTexture(ELEMENT_STAR, COLOR_GREEN);
    eng::RefPtr<eng::Texture2D> alone = eng::Texture2D::createWithRawData(
        picture->pixels().data(), 90, 90, picture->hasPremultipliedAlpha());
    // Both drawings share one canvas, so each is read back into its own image before the next
    // clear.
    const eng::Image fromAtlas = drawn(picture), fromItsOwn = drawn(alone.get());
    ASSERT_EQ(fromAtlas.dataLength(), fromItsOwn.dataLength());
    int worst = 0;
    for (std::size_t i = 0; i < fromAtlas.dataLength(); ++i)
        worst = std::max(worst, std::abs(int(fromAtlas.data()[i]) - int(fromItsOwn.data()[i])));
    EXPECT_LE(worst, 2);
}

class QvPoolAtlasBoard : public BoardViewFixture {};

TEST_F(QvPoolAtlasBoard, ABoardOfEveryShapeColourAndBoostDrawsItsPiecesInOneCall) {
    renderer.setRecording(true);
    int n = 0;
    for (int shape = 0; shape < QvPoolManager::kShapeRows; ++shape)
        for (int color = 0; color < 6; ++color, ++n) {
            QvElement* e = place(n % 8, n / 8, {color, shape});
            // Every third piece gets a boost, and n % 4 then runs 0, 3, 2, 1 and round again.
            if (n % 3 == 0) e->setBoost(n % 4, true, false);
        }
    frames(2);
    int atlasCalls = 0;
    for (const eng::DrawRecord& r : renderer.records())
        atlasCalls += r.texture == pools->getAtlas();
    // One call uses the atlas and one call is made in all, so no piece fell back to its own
    // texture.
    EXPECT_EQ(atlasCalls, 1);
    EXPECT_EQ(renderer.stats().drawCalls, 1) << "nothing else is on this board";
}
