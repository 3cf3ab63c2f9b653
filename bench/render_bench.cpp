// One frame of the renderer at 720×1280 on the off-screen GL backend: 1 000
// sprites from one sheet, and a full-screen render-target pass like the grid
// overlay's canvas. "cpu" figures are the engine's own work up to the return of
// the last GL call (transforms, batching, vertex upload, command submission);
// the GPU then draws while the game goes on. "full" figures wait for the
// rasteriser too (glFinish), which on Mesa's software rasteriser says nothing
// about a phone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/RefPtr.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"

using namespace eng;

namespace {
constexpr int kW = 720, kH = 1280, kSprites = 1000;

struct Sprite {
    Quad quad;  // in node space
    AffineTransform transform;
};

struct Scene {
    std::unique_ptr<GLView> view;
    std::unique_ptr<GLRenderer> renderer;
    RefPtr<Texture2D> sheet;
    RefPtr<Texture2D> tile;
    RefPtr<RenderTarget> canvas;
    std::vector<Sprite> sprites;

    static Scene* get() {
        static std::unique_ptr<Scene> scene = make();
        return scene.get();
    }

    static std::unique_ptr<Scene> make() {
        auto s = std::make_unique<Scene>();
        GLView::Options o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        s->view = GLView::create(o);
        if (!s->view) return nullptr;
        s->renderer = GLRenderer::create(*s->view);
        if (!s->renderer) return nullptr;
        // A 1024² sheet of 16 × 16 frames of 64 px, each a soft disc.
        std::vector<std::uint8_t> px(1024 * 1024 * 4);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                float dx = (x % 64) - 31.5f, dy = (y % 64) - 31.5f;
                float a = std::fmax(0.f, 1.f - std::sqrt(dx * dx + dy * dy) / 32.f);
                auto v = static_cast<std::uint8_t>(a * 255);
                std::uint8_t* p = &px[static_cast<size_t>((y * 1024 + x) * 4)];
                p[0] = static_cast<std::uint8_t>(v * ((x / 64) % 2)), p[1] = v,
                p[2] = static_cast<std::uint8_t>(v / 2), p[3] = v;
            }
        s->sheet = Texture2D::createWithRawData(px.data(), 1024, 1024, true);
        const std::uint8_t tilePx[4 * 4] = {40, 40, 40, 255, 0,  0,  0,  0,
                                            0,  0,  0,  0,   40, 40, 40, 255};
        s->tile = Texture2D::createWithRawData(tilePx, 2, 2, true);
        s->tile->setTexParameters({TextureFilter::Linear, TextureFilter::Linear,
                                   TextureWrap::Repeat, TextureWrap::Repeat});
        s->canvas = RenderTarget::create(kW, kH);
        for (int i = 0; i < kSprites; ++i) {
            int f = i % 256;
            float u = (f % 16) / 16.f, v = (f / 16) / 16.f, d = 1 / 16.f;
            Color4B c{255, 255, 255, 255};
            Sprite sp;
            sp.quad = {{{0, 0}, c, {u, v + d}},
                       {{64, 0}, c, {u + d, v + d}},
                       {{0, 64}, c, {u, v}},
                       {{64, 64}, c, {u + d, v}}};
            float angle = i * 0.37f, scale = 0.8f + (i % 5) * 0.1f;
            float cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
            // Anchor in the middle, then placed over the screen.
            float x = static_cast<float>((i * 37) % kW), y = static_cast<float>((i * 53) % kH);
            sp.transform = {cs, sn, -sn, cs, x - (cs * 32 - sn * 32), y - (sn * 32 + cs * 32)};
            s->sprites.push_back(sp);
        }
        // Upload everything once, outside the measured frames.
        s->drawFrame(true, true);
        s->renderer->finish();
        return s;
    }

    // What a node would do per sprite: compose its transform and submit.
    void drawSprites() {
        const AffineTransform parent{1, 0, 0, 1, 0, 0};
        for (const Sprite& sp : sprites)
            renderer->drawQuads({sheet.get(), BlendFunc::alphaPremultiplied()}, &sp.quad, 1,
                                sp.transform.then(parent));
    }

    void canvasPass() {
        renderer->pushRenderTarget(canvas.get(), Color4F{0, 0, 0, 0});
        for (int i = 0; i < 40; ++i)
            renderer->drawQuads({sheet.get(), BlendFunc::additive()}, &sprites[i].quad, 1,
                                sprites[i].transform);
        const Color4B w{255, 255, 255, 255};
        Quad full{{{0, 0}, w, {0, kH / 32.f}},
                  {{kW, 0}, w, {kW / 32.f, kH / 32.f}},
                  {{0, kH}, w, {0, 0}},
                  {{kW, kH}, w, {kW / 32.f, 0}}};
        renderer->drawQuads({tile.get(), {BlendFactor::DstAlpha, BlendFactor::One}}, &full, 1, {});
        renderer->popRenderTarget();
        Quad show{
            {{0, 0}, w, {0, 0}}, {{kW, 0}, w, {1, 0}}, {{0, kH}, w, {0, 1}}, {{kW, kH}, w, {1, 1}}};
        renderer->drawQuads({canvas->getTexture()}, &show, 1, {});
    }

    void drawFrame(bool withSprites, bool withCanvas) {
        renderer->beginFrame();
        if (withCanvas) canvasPass();
        if (withSprites) drawSprites();
        renderer->endFrame();
    }
};

void run(benchmark::State& state, bool withSprites, bool withCanvas, bool waitForGpu) {
    Scene* s = Scene::get();
    if (!s) {
        state.SkipWithError("no OpenGL ES 2 context");
        return;
    }
    double engine = 0, driver = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        s->drawFrame(withSprites, withCanvas);
        double submitted =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (waitForGpu) s->renderer->finish();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        engine += submitted - s->renderer->stats().driverSeconds;
        driver += s->renderer->stats().driverSeconds;
        // The next frame starts on an idle GPU, so the CPU figure is not
        // inflated by waiting for queue room.
        if (!waitForGpu) s->renderer->finish();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = s->renderer->stats().drawCalls;
    state.counters["vertices"] = s->renderer->stats().vertices;
    // The engine's own work: the frame up to its last GL call, less the time
    // the software rasteriser spent inside those calls.
    state.counters["engine_us"] = engine / n * 1e6;
    state.counters["in_driver_us"] = driver / n * 1e6;
}
}  // namespace

// Time: until the last GL call returns.
BENCHMARK_CAPTURE(run, sprites_submit, true, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, canvas_submit, false, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sprites_and_canvas_submit, true, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Time: until the picture is drawn.
BENCHMARK_CAPTURE(run, sprites_full, true, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, canvas_full, false, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, sprites_and_canvas_full, true, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
