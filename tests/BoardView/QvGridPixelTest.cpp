// Real pixels: the grid tile blended over the canvas lights the grid where a
// chain light lies beneath, and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "QvGrid.h"
#include "QvLight.h"
#include "QvPoolGlowSource.h"
#include "QvPoolGridBackend.h"
#include "QvPoolManager.h"
#include "TestSupport.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/SpriteFrameCache.h"
#include "scene/Layer.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"

namespace {

constexpr int kW = 160, kH = 160, kElement = 20;

int brightness(eng::Color4B c) {
    return c.r + c.g + c.b;
}

class QvGridPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = qvtest::offscreenView(kW, kH);
        QV_SKIP_WITHOUT_GL(view)
        renderer = eng::GLRenderer::create(*view);
        ASSERT_TRUE(renderer);
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({kW, kH});
        d.setRenderer(renderer.get());
        auto& frames = eng::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames.addSpriteFramesWithFile("hd/quorvel_main.plist"));
        ASSERT_TRUE(frames.addSpriteFramesWithFile("hd/quorvel_gradient.plist"));
        renderer->beginFrame();
        pools = QvPoolManager::create(kW, kH, kElement);
        ASSERT_TRUE(pools);
    }
    void TearDown() override {
        if (renderer) renderer->endFrame();
        pools = nullptr;
        eng::Director::getInstance().reset();
        renderer.reset();
        view.reset();
    }

    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> renderer;
    eng::RefPtr<QvPoolManager> pools;
    // Lights keep a pointer to their pool: it must outlive the frame's drain.
    std::unique_ptr<QvPoolGlowSource> glows;
};

TEST_F(QvGridPixelTest, TheGridLightsUpUnderAChainLightOnly) {
    eng::RefPtr<QvGrid> grid = QvGrid::create(std::make_unique<QvPoolGridBackend>(pools.get()));
    ASSERT_TRUE(grid);
    glows = std::make_unique<QvPoolGlowSource>(pools.get());
    eng::RefPtr<eng::Layer> holder = eng::Layer::create();
    eng::RefPtr<QvLight> light = QvLight::create(glows.get(), kElement);
    // Board and light share one size and a centred anchor, as the board view
    // sets them; with the holder's corner on the screen's (the holder is placed
    // from the screen centre) light space is screen space.
    holder->setAnchorPoint({0.5f, 0.5f});
    holder->setPosition(-kW / 2.0f, -kH / 2.0f);
    holder->setContentSize({kW, kH});
    light->setContentSize({kW, kH});
    holder->addChild(light.get());
    // A small white light in the lower-left quarter.
    light->setCurrentLight({40, 40}, {255, 255, 255}, 1);
    light->getChainLights()[0]->setScale(0.5f);

    grid->generateTexture(1.0f / 60, light.get());
    const eng::Image lit = pools->getRenderTexture()->newImage(true);

    // The same light alone, without the tile over it.
    eng::RefPtr<eng::RenderTexture> bare = eng::RenderTexture::create(kW, kH);
    light->setVisible(true);
    bare->beginWithClear(0, 0, 0, 0);
    bare->drawNode(light.get());
    bare->end();
    light->setVisible(false);
    const eng::Image alone = bare->newImage(true);
    if (const char* dump = std::getenv("QV_DUMP")) {
        pools->getRenderTexture()->saveToFile(std::string(dump) + "_lit.png");
        bare->saveToFile(std::string(dump) + "_alone.png");
    }
    ASSERT_EQ(lit.width(), kW);

    // Around the light the tile adds its lines on top of the glow...
    int added = 0, lightMax = 0;
    for (int y = 25; y < 55; ++y)
        for (int x = 25; x < 55; ++x) {
            const int row = kH - 1 - y;
            added = std::max(added,
                             brightness(lit.pixelAt(x, row)) - brightness(alone.pixelAt(x, row)));
            lightMax = std::max(lightMax, brightness(alone.pixelAt(x, row)));
        }
    EXPECT_GT(lightMax, 100) << "the light itself reached the canvas";
    EXPECT_GT(added, 30) << "the grid lines under the light are lit";
    // ...and far from it the canvas stays empty although the tile covers it.
    for (int y = 100; y < 160; y += 3)
        for (int x = 100; x < 160; x += 3) {
            const eng::Color4B c = lit.pixelAt(x, kH - 1 - y);
            ASSERT_EQ(brightness(c) + c.a, 0) << "at " << x << "," << y;
        }
}

}  // namespace
