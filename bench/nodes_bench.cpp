// One frame of the node tree at 720×1280: 1 000 sprites from one sheet, and
// the same plus a full-screen render-texture pass as the grid overlay makes
// every frame (light drawn additively into a canvas, the repeating tile with
// destination-alpha blending over it, the canvas shown). Each frame is a real
// Director::mainLoop: timers, traversal, transforms, batching, upload and
// submission. "engine_us" is that frame up to its last GL call less the time
// spent inside the driver (Mesa's rasteriser works inside those calls);
// "_full" runs also wait for the picture (glFinish), for information only.
// The null-renderer runs show the tree's own cost without any GL at all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "DrawBench.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace eng;

namespace {
constexpr int kW = 720, kH = 1280, kSprites = 1000;

// Redraws the canvas as the first thing drawn each frame, so its draw calls
// and driver time count in the frame's figures.
class CanvasPass : public Node {
public:
    static CanvasPass* create(std::function<void()> pass) {
        auto* n = new CanvasPass();
        n->pass_ = std::move(pass);
        n->autorelease();
        return n;
    }
    void draw(Renderer*, const AffineTransform&) override { pass_(); }

private:
    std::function<void()> pass_;
};

struct Bench {
    std::unique_ptr<GLView> view;
    std::unique_ptr<GLRenderer> gl;
    NullRenderer null{{kW, kH}};
    RefPtr<Texture2D> sheet, tile;
    RefPtr<Scene> scene;
    RefPtr<Node> sprites;
    RefPtr<RenderTexture> canvas;
    RefPtr<Node> light;
    RefPtr<Sprite> gridTile;
    bool withCanvas = false;

    static Bench* get() {
        static std::unique_ptr<Bench> b = make();
        return b.get();
    }

    static std::unique_ptr<Bench> make() {
        auto b = std::make_unique<Bench>();
        GLView::Options o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        b->view = GLView::create(o);
        if (b->view) b->gl = GLRenderer::create(*b->view);
        auto& d = Director::getInstance();
        d.setWinSize({kW, kH});

        b->sheet = drawbench::discSheet();
        b->tile = drawbench::repeatingTile();

        b->scene = Scene::create();
        b->sprites = Node::create();
        b->scene->addChild(b->sprites);
        for (int i = 0; i < kSprites; ++i) {
            int f = i % 256;
            SpriteFrame* frame =
                SpriteFrame::create(b->sheet, {float(f % 16) * 64, float(f / 16) * 64, 64, 64});
            Sprite* s = Sprite::createWithSpriteFrame(frame);
            s->setPosition(float((i * 37) % kW), float((i * 53) % kH));
            s->setRotation(float(i) * 21.f);
            s->setScale(0.8f + float(i % 5) * 0.1f);
            b->sprites->addChild(s);
        }

        b->canvas = RenderTexture::create(kW, kH);
        b->canvas->setPosition(kW / 2.f, kH / 2.f);
        b->scene->addChild(b->canvas, -1);
        b->light = Node::create();
        for (int i = 0; i < 40; ++i) {
            Sprite* s =
                Sprite::createWithSpriteFrame(SpriteFrame::create(b->sheet, {0, 0, 64, 64}));
            s->setBlendFunc(BlendFunc::additive());
            s->setPosition(float((i * 97) % kW), float((i * 131) % kH));
            b->light->addChild(s);
        }
        b->gridTile = Sprite::createWithTexture(b->tile);
        b->gridTile->setTextureRect({0, 0, kW / 16.f, kH / 16.f});
        b->gridTile->setScale(16);
        b->gridTile->setAnchorPoint({0, 0});
        b->gridTile->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::One});
        b->scene->addChild(CanvasPass::create([p = b.get()] { p->canvasPass(); }), -2);

        d.runWithScene(b->scene);
        d.setRenderer(b->gl ? static_cast<Renderer*>(b->gl.get()) : &b->null);
        d.mainLoop(0);  // enter, upload
        if (b->gl) b->gl->finish();
        return b;
    }

    void canvasPass() {
        canvas->setVisible(withCanvas);
        if (!withCanvas) return;
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNode(light);
        canvas->drawNode(gridTile);
        canvas->end();
    }
};

void run(benchmark::State& state, bool useGl, bool withCanvas, bool waitForGpu) {
    Bench* b = Bench::get();
    if (useGl && !b->gl) {
        state.SkipWithError("no OpenGL ES 2 context");
        return;
    }
    auto& d = Director::getInstance();
    Renderer* r = useGl ? static_cast<Renderer*>(b->gl.get()) : &b->null;
    d.setRenderer(r);
    b->withCanvas = withCanvas;
    drawbench::timeFrames(state, *r, useGl ? b->gl.get() : nullptr, waitForGpu,
                          [&d] { d.mainLoop(1.0f / 60.0f); });
}
}  // namespace

BENCHMARK_CAPTURE(run, sprites_null, false, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sprites_submit, true, false, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sprites_and_canvas_submit, true, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run, sprites_full, true, false, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, sprites_and_canvas_full, true, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
