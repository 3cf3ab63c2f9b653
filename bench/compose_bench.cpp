// A board panel made on the CPU: a 720×1024 nine-slice sprite of a 1024² sheet
// whose 32×32-texel centre is stretched about twentyfold, copied and blended,
// and the same panel shrunk to a quarter of its texels a pixel. Figures are
// wall-clock nanoseconds a canvas pixel (the picture is made in bands of rows
// on several threads) and the whole picture in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "DrawBench.h"
#include "QvPictureComposer.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/Image.h"
#include "render/SpriteFrame.h"
#include "scene/Scale9Sprite.h"

namespace {

void composePanel(benchmark::State& state, eng::BlendFunc blend, eng::Size size) {
    eng::Director::getInstance().setWinSize({720, 1280});
    eng::RefPtr<eng::Texture2D> sheet = drawbench::discSheet();
    eng::SpriteFrame* frame = eng::SpriteFrame::create(sheet.get(), {64, 64, 96, 96});
    eng::RefPtr<eng::Scale9Sprite> panel =
        eng::Scale9Sprite::createWithSpriteFrame(frame, {32, 32, 32, 32});
    panel->setAnchorPoint({0, 0});
    panel->setPreferredSize(size);
    panel->setBlendFunc(blend);
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    double seconds = 0;
    for (auto _ : state) {
        eng::Image out;
        const auto t0 = std::chrono::steady_clock::now();
        if (!composeNodePicture(*panel, w, h, out)) {
            state.SkipWithError("the panel cannot be made on the CPU");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ns_per_pixel"] = seconds / n / (static_cast<double>(w) * h) * 1e9;
    state.counters["picture_ms"] = seconds / n * 1e3;
}

void BM_ComposePanelCopied(benchmark::State& state) {
    composePanel(state, eng::BlendFunc::disable(), {720, 1024});
}
void BM_ComposePanelBlended(benchmark::State& state) {
    composePanel(state, eng::BlendFunc::alphaPremultiplied(), {720, 1024});
}
// Smaller than its texels: every canvas row mixes texel rows of its own.
void BM_ComposePanelMinified(benchmark::State& state) {
    composePanel(state, eng::BlendFunc::alphaPremultiplied(), {80, 80});
}

}  // namespace

BENCHMARK(BM_ComposePanelCopied)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComposePanelBlended)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ComposePanelMinified)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
