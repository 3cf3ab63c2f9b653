// One frame of the grid overlay at 720 x 1280: the canvas redrawn with a long
// chain of lights, the finger glow, a charged super bar (ray fans), the
// step-6 tutorial caption with its arrows, both combo bars and the grid tile;
// then the screen pass that shows the canvas. The null renderer batches and
// counts exactly like the GL one but sends nothing to a GPU, so the time is
// the game's and the engine's CPU share up to command submission.
#include <benchmark/benchmark.h>

#include <memory>

#include "QvGrid.h"
#include "QvLight.h"
#include "QvPoolGlowSource.h"
#include "QvPoolGridBackend.h"
#include "QvPoolManager.h"
#include "core/Director.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace {

constexpr int kW = 720, kH = 1280, kElement = 90;

struct GridScreen {
    eng::NullRenderer renderer{{kW, kH}};
    eng::RefPtr<QvPoolManager> pools;
    std::unique_ptr<QvPoolGlowSource> glows;
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<QvGrid> grid;
    eng::RefPtr<eng::Layer> holder;
    eng::RefPtr<QvLight> light;

    bool build(int chain) {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({kW, kH});
        d.setRenderer(&renderer);
        auto& frames = eng::SpriteFrameCache::getInstance();
        if (!frames.addSpriteFramesWithFile("hd/quorvel_main.plist") ||
            !frames.addSpriteFramesWithFile("hd/quorvel_gradient.plist"))
            return false;
        pools = QvPoolManager::create(kW, kH, kElement);
        glows = std::make_unique<QvPoolGlowSource>(pools.get());
        scene = eng::Scene::create();
        eng::Layer* mode = eng::Layer::create();
        mode->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(mode);
        grid = QvGrid::create(std::make_unique<QvPoolGridBackend>(pools.get()));
        mode->addChild(grid.get(), -2);
        holder = eng::Layer::create();
        holder->setContentSize({8.0f * kElement, 8.0f * kElement});
        holder->setPosition(-4.0f * kElement, -4.0f * kElement);
        mode->addChild(holder.get(), -1);
        light = QvLight::create(glows.get(), kElement);
        light->setContentSize(holder->getContentSize());
        holder->addChild(light.get());
        d.runWithScene(scene.get());
        d.mainLoop(0);

        grid->setCorners(1100, 180);
        for (int i = 0; i < chain; ++i)
            light->setCurrentLight({45.0f + 90 * (i % 8), 45.0f + 90 * (i / 8 % 8)}, {12, 141, 255},
                                   i + 1);
        grid->setFingerPosition({360, 640}, {12, 141, 255});
        for (int i = 0; i < 7; ++i) grid->addCombo(5, 10);  // charged: ray fans on
        grid->showTutorialStep(5, 720);
        QvGrid* g = grid.get();
        eng::Node* l = light.get();
        g->schedule([g, l](float dt) { g->generateTexture(dt, l); }, "bench.redraw");
        return true;
    }
    ~GridScreen() { eng::Director::getInstance().reset(); }
};

void BM_GridCanvasRedraw(benchmark::State& state) {
    GridScreen screen;
    if (!screen.build(static_cast<int>(state.range(0)))) {
        state.SkipWithError("sprite sheets not found: set QUORVEL_RESOURCES");
        return;
    }
    // Three seconds of frames first, so the rain is at its steady ~300 drops.
    for (int i = 0; i < 180; ++i) screen.grid->generateTexture(1.0f / 60, screen.light.get());
    int calls = 0, vertices = 0;
    for (auto _ : state) {
        screen.renderer.beginFrame();
        screen.grid->generateTexture(1.0f / 60, screen.light.get());
        screen.renderer.endFrame();
        calls = screen.renderer.stats().drawCalls;
        vertices = screen.renderer.stats().vertices;
    }
    state.counters["draw_calls"] = calls;
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_GridCanvasRedraw)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// The whole frame as the director runs it: timers (the redraw), actions, the
// screen pass showing the canvas, the autorelease drain. The charge runs out
// after 5 s of frames, so most of these frames are calm ones.
void BM_GridScreenFrame(benchmark::State& state) {
    GridScreen screen;
    if (!screen.build(static_cast<int>(state.range(0)))) {
        state.SkipWithError("sprite sheets not found: set QUORVEL_RESOURCES");
        return;
    }
    auto& d = eng::Director::getInstance();
    for (auto _ : state) d.mainLoop(1.0f / 60);
    state.counters["screen_draw_calls"] = screen.renderer.stats().drawCalls;
}
BENCHMARK(BM_GridScreenFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
