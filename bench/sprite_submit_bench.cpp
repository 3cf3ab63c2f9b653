// 1 000 sprites of one sheet, submission only: each sprite's draw() handing its
// quad to the renderer's batch (the null renderer, counting only, so no GPU
// and no driver), against the in-cache copy of the 92 bytes each sprite
// needs in the end (four 20-byte vertices and six 16-bit indices), measured
// in the same iterations. "ratio" is the engine's time over the copy's.
//
//   still   the sprites stand where they were (a calm screen): submission
//           only, held to the target
//   moving  every sprite's transform changes every frame, so each quad is
//           also worked out again: shown beside it, without a target
//   visit   the same sprites drawn through their parent's visit(), so the
//           tree walk and the transforms are counted as well: shown beside it
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "DrawBench.h"
#include "PairedBench.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/NullRenderer.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

using namespace eng;

namespace {

constexpr int kSprites = 1000;
constexpr std::size_t kBytesPerSprite = 4 * sizeof(Vertex) + 6 * sizeof(std::uint16_t);
constexpr double kTarget = 4.0;

struct Screen {
    NullRenderer renderer{{720, 1280}};
    RefPtr<Texture2D> sheet;
    RefPtr<Node> parent;
    std::vector<Sprite*> sprites;
    std::vector<AffineTransform> transforms;
    std::vector<unsigned char> source, target;

    Screen() {
        Director::getInstance().reset();
        renderer.setRecording(false);
        sheet = drawbench::discSheet();
        parent = Node::create();
        for (int i = 0; i < kSprites; ++i) {
            const int f = i % 256;
            Sprite* s = Sprite::createWithTexture(sheet.get(),
                                                  Rect((f % 16) * 64.f, (f / 16) * 64.f, 64, 64));
            s->setPosition(static_cast<float>((i * 37) % 720), static_cast<float>((i * 53) % 1280));
            s->setRotation(static_cast<float>(i % 360));
            s->setScale(0.8f + (i % 5) * 0.1f);
            parent->addChild(s);
            sprites.push_back(s);
            transforms.push_back(s->getNodeToParentTransform());
        }
        source.assign(kSprites * kBytesPerSprite, 7);
        target.assign(kSprites * kBytesPerSprite, 0);
        // The first frame builds every quad.
        frame(0);
    }

    void frame(float shift) {
        renderer.beginFrame();
        for (int i = 0; i < kSprites; ++i) {
            AffineTransform t = transforms[static_cast<std::size_t>(i)];
            t.tx += shift;
            sprites[static_cast<std::size_t>(i)]->draw(&renderer, t);
        }
        renderer.endFrame();
    }

    void visit() {
        renderer.beginFrame();
        parent->visit(&renderer, AffineTransform::identity());
        renderer.endFrame();
    }

    void copy() {
        const unsigned char* from = source.data();
        unsigned char* to = target.data();
        for (int i = 0; i < kSprites; ++i, from += kBytesPerSprite, to += kBytesPerSprite)
            std::memcpy(to, from, kBytesPerSprite);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

void BM_SpriteSubmit(benchmark::State& state) {
    Screen& s = screen();
    const int mode = static_cast<int>(state.range(0));
    float shift = 0;
    pairedbench::run(
        state, kSprites, mode == 0 ? kTarget : 0,
        [&] {
            if (mode == 0) {
                s.frame(0);
            } else if (mode == 1) {
                shift = shift == 0 ? 0.5f : 0;
                s.frame(shift);
            } else {
                s.visit();
            }
        },
        [&] { s.copy(); });
    state.counters["draw_calls"] = s.renderer.stats().drawCalls;
    state.SetLabel(mode == 0 ? "still" : mode == 1 ? "moving" : "visit");
}
BENCHMARK(BM_SpriteSubmit)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
