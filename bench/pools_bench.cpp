// Cold-start costs of the board view: the HSV colour shift alone, and
// building the whole pool manager (every texture and pooled object) as the
// start screen does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "HSVTexture2D.h"
#include "QvEnums.h"
#include "QvPoolManager.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"

namespace {

// A 90 x 90 element picture (720-pixel-wide screen): a soft disc on clear.
std::vector<std::uint8_t> elementPixels(int side) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
            const int dx = x - side / 2, dy = y - side / 2;
            const bool inside = dx * dx + dy * dy < side * side / 5;
            p[0] = static_cast<std::uint8_t>(inside ? 12 + x : 0);
            p[1] = static_cast<std::uint8_t>(inside ? 100 + y : 0);
            p[2] = static_cast<std::uint8_t>(inside ? 255 - x / 2 : 0);
            p[3] = inside ? 255 : 0;
        }
    }
    return px;
}

void BM_ColourShift(benchmark::State& state) {
    const int side = 90;
    const std::vector<std::uint8_t> source = elementPixels(side);
    std::vector<std::uint8_t> work = source;
    const HSVColor shift = hsvColorForColorType(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        work = source;
        HSVTexture2D::shiftPixels(work.data(), static_cast<std::size_t>(side) * side, shift);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetLabel("items = pixels");
}
BENCHMARK(BM_ColourShift)->Arg(COLOR_RED)->Arg(COLOR_YELLOW)->Arg(COLOR_WHITE);

// The whole cold start of the board view at 720 x 1280 (element size 90):
// 160 elements, 320 records, 320 glows, 30 sparkles, the canvas and all 80
// colour-shifted textures drawn from the real sheet. The null renderer keeps
// GPU time out; the pictures it reads back are clear, which the shift does not
// care about.
void BM_BuildPoolManager(benchmark::State& state) {
    auto& director = eng::Director::getInstance();
    eng::NullRenderer renderer({720, 1280});
    director.setWinSize({720, 1280});
    director.setRenderer(&renderer);
    if (!eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd/quorvel_main.plist") ||
        !eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "hd/quorvel_gradient.plist")) {
        state.SkipWithError("sprite sheets not found: set QUORVEL_RESOURCES");
        return;
    }
    int extra = 0;
    for (auto _ : state) {
        eng::RefPtr<QvPoolManager> pools = QvPoolManager::create(720, 1280, 90);
        benchmark::DoNotOptimize(pools.get());
        extra += pools->getExtraElements() + pools->getExtraRecords() + pools->getExtraBursts();
        state.PauseTiming();
        pools = nullptr;
        director.mainLoop(0);  // drains the autorelease pool
        state.ResumeTiming();
    }
    state.counters["extra_objects"] = extra;
    director.reset();
}
BENCHMARK(BM_BuildPoolManager)->Unit(benchmark::kMillisecond);

// The same cold start drawing the 80 pictures for real through the GL
// renderer, off-screen, as the desktop game does behind its start screen.
// "driver_ms" is the time spent inside the GL driver (Mesa's software
// rasteriser does its drawing and read-backs there; a phone's GPU would not
// stall the CPU for most of it).
void BM_BuildPoolManagerGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::GLView::Options options;
    options.width = 720;
    options.height = 1280;
    options.offscreen = true;
    std::unique_ptr<eng::GLView> view = eng::GLView::create(options);
    std::unique_ptr<eng::GLRenderer> renderer = view ? eng::GLRenderer::create(*view) : nullptr;
    if (!renderer) {
        state.SkipWithError("no OpenGL ES 2 context on this machine");
        return;
    }
    auto& director = eng::Director::getInstance();
    director.setWinSize({720, 1280});
    director.setRenderer(renderer.get());
    if (!eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd/quorvel_main.plist") ||
        !eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "hd/quorvel_gradient.plist")) {
        state.SkipWithError("sprite sheets not found: set QUORVEL_RESOURCES");
        director.reset();
        return;
    }
    double driverSeconds = 0;
    for (auto _ : state) {
        const double before = renderer->stats().driverSeconds;
        eng::RefPtr<QvPoolManager> pools = QvPoolManager::create(720, 1280, 90);
        benchmark::DoNotOptimize(pools.get());
        driverSeconds += renderer->stats().driverSeconds - before;
        state.PauseTiming();
        pools = nullptr;
        director.mainLoop(0);  // drains the autorelease pool (and draws an empty frame)
        state.ResumeTiming();
    }
    state.counters["driver_ms"] =
        benchmark::Counter(driverSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    director.reset();
    eng::SpriteFrameCache::getInstance().removeSpriteFrames();
}
BENCHMARK(BM_BuildPoolManagerGL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
