// The grid overlay's rain: 500 drops (about 300 alive at once) stepped a frame,
// caught up and drawn into a canvas that is cleared and redrawn every frame,
// on a screenshot run's renderer, which records such a canvas's drawing
// between the frames it draws for real. "ns_per_particle" is one frame's
// work divided by the drops alive. The same frame with one look every eighth
// frame shows the catch-up of several waiting steps.
#include <benchmark/benchmark.h>

#include <chrono>

#include "base/Random.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/CaptureRenderer.h"
#include "render/NullRenderer.h"
#include "render/RenderTarget.h"
#include "scene/ParticleSystem.h"

namespace {

void rainFrames(benchmark::State& state, int framesALook) {
    eng::Director::getInstance().setWinSize({720, 1280});
    eng::NullRenderer real, standIn;
    standIn.setRecording(false);
    eng::CaptureRenderer capture(real, standIn);
    capture.setFrameChooser([] { return false; });
    eng::RefPtr<eng::RenderTarget> canvas = eng::RenderTarget::create(720, 1024);
    canvas->setRedrawnEachFrame(true);

    eng::seedRandom48(3);
    eng::RefPtr<eng::ParticleRain> rain = eng::ParticleRain::createWithTotalParticles(500);
    // As the pools set it up.
    rain->setLife(3.0f);
    rain->setSpeed(100.0f);
    rain->setScale(2.0f);
    rain->setBlendFunc({eng::BlendFactor::DstAlpha, eng::BlendFactor::One});
    rain->setEmissionRate(100.0f);
    rain->setPosVar({180, 256});
    rain->setPosition(360, 512);
    const float dt = 1.0f / 60.0f;
    auto frame = [&](bool look) {
        rain->setRotation(rain->getRotation() + 0.5f);
        rain->update(dt);
        if (!look) return;
        capture.pushRenderTarget(canvas.get(), eng::Color4F{0, 0, 0, 0});
        rain->visit(&capture, eng::AffineTransform::identity());
        capture.popRenderTarget();
    };
    for (int i = 0; i < 240; ++i) frame(true);  // past the drops' life: as many born as die

    double seconds = 0, particles = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        const auto t0 = std::chrono::steady_clock::now();
        frame(n % framesALook == 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        particles += rain->getParticleCount();
    }
    state.counters["ns_per_particle"] = particles > 0 ? seconds / particles * 1e9 : 0;
    state.counters["alive"] = particles / static_cast<double>(state.iterations());
}

void BM_RainDrawnEveryFrame(benchmark::State& state) {
    rainFrames(state, 1);
}
void BM_RainLookedAtEveryEighthFrame(benchmark::State& state) {
    rainFrames(state, 8);
}

}  // namespace

BENCHMARK(BM_RainDrawnEveryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RainLookedAtEveryEighthFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
