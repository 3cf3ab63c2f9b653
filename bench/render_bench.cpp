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

#include "DrawBench.h"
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
        s->sheet = drawbench::discSheet();
        s->tile = drawbench::repeatingTile();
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
    drawbench::timeFrames(state, *s->renderer, s->renderer.get(), waitForGpu,
                          [&] { s->drawFrame(withSprites, withCanvas); });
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
