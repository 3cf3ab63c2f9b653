// The pool manager built through the real GL renderer, off-screen, before any
// frame has been drawn: the element textures are the sheet's pictures drawn at
// element size and colour-shifted.
#include <gtest/gtest.h>

#include <memory>

#include "PoolsGLFixture.h"
#include "QvPlatformeManager.h"
#include "QvPoolManager.h"
#include "TestSupport.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/SpriteFrameCache.h"

namespace {

class QvPoolManagerGL : public qvtest::PoolsGLFixture {};

}  // namespace

TEST_F(QvPoolManagerGL, ElementTexturesAreTheDrawnPicturesColourShifted) {
    eng::RefPtr<QvPoolManager> pools = QvPoolManager::create(720, 1280, 90);
    ASSERT_TRUE(pools);
    const eng::Image picture = QvPlatformeManager::manager()->getImage("rect.png", 90);
    ASSERT_EQ(picture.width(), 90);

    // Somewhere inside the shape, and the shape really was drawn.
    const int x = 45, y = 45;
    const eng::Color4B source = picture.pixelAt(x, y);
    ASSERT_GT(source.a, 0);
    ASSERT_GT(source.r + source.g + source.b, 0);

    for (int color = 0; color < QvPoolManager::kColors; ++color) {
        SCOPED_TRACE(color);
        HSVTexture2D* texture = pools->getElementTexture(ELEMENT_RECT, color);
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->pixelsWide(), 90);
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        std::uint8_t want[4] = {source.r, source.g, source.b, source.a};
        HSVTexture2D::shiftPixels(want, 1, hsvColorForColorType(color));
        const std::uint8_t* got = &texture->pixels()[(static_cast<std::size_t>(y) * 90 + x) * 4];
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(got[channel], want[channel]) << channel;
    }
}
