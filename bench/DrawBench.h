#pragma once
// What the drawing benchmarks share: the pictures they draw and the way a
// frame is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/GLRenderer.h"
#include "render/Texture2D.h"

namespace drawbench {

// A 1024² sheet of 16 × 16 frames of 64 px, each a soft disc.
inline eng::Texture2D* discSheet() {
    std::vector<std::uint8_t> px(1024 * 1024 * 4);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            float dx = (x % 64) - 31.5f, dy = (y % 64) - 31.5f;
            auto v = static_cast<std::uint8_t>(
                std::fmax(0.f, 1.f - std::sqrt(dx * dx + dy * dy) / 32.f) * 255);
            std::uint8_t* p = &px[static_cast<size_t>((y * 1024 + x) * 4)];
            p[0] = static_cast<std::uint8_t>(v * ((x / 64) % 2));
            p[1] = v;
            p[2] = static_cast<std::uint8_t>(v / 2);
            p[3] = v;
        }
    return eng::Texture2D::createWithRawData(px.data(), 1024, 1024, true);
}

// A 2 × 2 checker that repeats, as the grid tile does.
inline eng::Texture2D* repeatingTile() {
    const std::uint8_t px[16] = {40, 40, 40, 255, 0, 0, 0, 0, 0, 0, 0, 0, 40, 40, 40, 255};
    eng::Texture2D* tile = eng::Texture2D::createWithRawData(px, 2, 2, true);
    tile->setTexParameters({eng::TextureFilter::Linear, eng::TextureFilter::Linear,
                            eng::TextureWrap::Repeat, eng::TextureWrap::Repeat});
    return tile;
}

// Runs `frame` once per iteration. The iteration lasts until the frame's last
// GL call returns, or with `waitForGpu` until the picture is drawn; "engine_us"
// is the former less the time spent inside the driver's calls (Mesa's software
// rasteriser works inside them). Without waiting, the next frame still starts
// on an idle GPU, so the figure is not inflated by waiting for queue room.
// `gl` is null for the null renderer.
template <class Frame>
void timeFrames(benchmark::State& state, const eng::Renderer& renderer, eng::GLRenderer* gl,
                bool waitForGpu, Frame&& frame) {
    double engine = 0, driver = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        double submitted =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (gl && waitForGpu) gl->finish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        engine += submitted - renderer.stats().driverSeconds;
        driver += renderer.stats().driverSeconds;
        if (gl && !waitForGpu) gl->finish();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["vertices"] = renderer.stats().vertices;
    state.counters["engine_us"] = engine / n * 1e6;
    state.counters["in_driver_us"] = driver / n * 1e6;
}

}  // namespace drawbench
