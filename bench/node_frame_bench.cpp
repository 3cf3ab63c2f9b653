// One frame of a busy screen: 2 000 nodes, three levels deep, every one of them
// running an endless action (back-and-forth moves, some spins), drawn through a
// renderer that does nothing. Reports the cost per node per frame and the heap
// allocations per frame (which should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "actions/Actions.h"
#include "core/Director.h"
#include "render/NullRenderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace eng;

bool g_withActions = true;
constexpr int kLayers = 20, kGroups = 9, kLeaves = 10;  // 20 + 180 + 1 800 = 2 000 nodes

void giveAction(Node* n, int i) {
    if (!g_withActions) return;
    float d = 0.5f + 0.1f * static_cast<float>(i % 7);
    if (i % 4 == 0) {
        n->runAction(RepeatForever::create(RotateBy::create(d, 90)));
    } else {
        auto* move =
            MoveBy::create(d, {static_cast<float>(i % 13) + 4, static_cast<float>(i % 5) - 2});
        n->runAction(RepeatForever::create(Sequence::create(move, move->reverse())));
    }
}

int buildScreen(Scene* scene) {
    int count = 0;
    for (int l = 0; l < kLayers; ++l) {
        Node* layer = Node::create();
        layer->setContentSize({720, 1280});
        scene->addChild(layer, l % 3 - 1);
        giveAction(layer, count++);
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setPosition(40.0f * g, 60.0f * l);
            group->setAnchorPoint({0.5f, 0.5f});
            group->setContentSize({100, 100});
            layer->addChild(group, g % 2);
            giveAction(group, count++);
            for (int e = 0; e < kLeaves; ++e) {
                Node* leaf = Node::create();
                leaf->setContentSize({90, 90});
                leaf->setAnchorPoint({0.5f, 0.5f});
                leaf->setPosition(9.0f * e, 0);
                group->addChild(leaf, e % 3 - 1);
                giveAction(leaf, count++);
            }
        }
    }
    return count;
}

void BM_NodeFrame(benchmark::State& state) {
    g_withActions = state.range(0) != 0;
    Director& director = Director::getInstance();
    director.reset();
    director.setWinSize({720, 1280});
    NullRenderer renderer;
    director.setRenderer(&renderer);
    Scene* scene = Scene::create();
    const int nodes = buildScreen(scene);
    director.runWithScene(scene);
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 10; ++i) director.mainLoop(dt);  // enter, sort, warm caches

    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) director.mainLoop(dt);
    const long allocations = g_allocations.load() - allocationsBefore;

    state.counters["nodes"] = nodes;
    state.counters["per_node_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    director.reset();
}
// 1: every node runs an action (the figure that counts); 0: the tree walk alone.
BENCHMARK(BM_NodeFrame)->ArgName("actions")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
