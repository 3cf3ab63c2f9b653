// One frame of a busy screen: 2 000 nodes, three levels deep, every one of them
// running an endless action (back-and-forth moves, some spins), drawn through a
// renderer that does nothing. Reports the cost per node per frame and the heap
// allocations per frame (which should be none).
//
// BM_NodeFrameVsPlainLoop runs the same kind of screen at 2 000 and 32 000
// nodes side by side with a plain struct-of-arrays loop doing the same
// interpolation (the same actions' arithmetic, no nodes, no objects) and
// producing what a frame must for drawing, each node's world transform from
// its parent's; it prints the ratio, the targets being 2 and 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "HeapCount.h"
#include "PairedBench.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "render/NullRenderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"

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

int buildScreen(Scene* scene, int leaves = kLeaves) {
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
            for (int e = 0; e < leaves; ++e) {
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

    const long allocationsBefore = heapAllocations();
    for (auto _ : state) director.mainLoop(dt);
    const long allocations = heapAllocations() - allocationsBefore;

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

// The same endless actions as plain arrays: each node's clock, its cycle and
// what it moves, stepped and interpolated as the actions do it.
struct PlainActions {
    std::vector<double> elapsed, duration;
    std::vector<float> startX, startY, deltaX, deltaY, startAngle, angle;
    std::vector<float> x, y, rotation, anchorX, anchorY;
    std::vector<unsigned char> spins;
    std::vector<int> parent;  // before the node in the arrays; -1 for a root
    std::vector<AffineTransform> world;

    void add(int i, int parentIndex, Vec2 position, Vec2 anchorInPoints) {
        const float d = 0.5f + 0.1f * static_cast<float>(i % 7);
        elapsed.push_back(0);
        duration.push_back(i % 4 == 0 ? d : 2 * d);
        spins.push_back(i % 4 == 0);
        startX.push_back(position.x);
        startY.push_back(position.y);
        deltaX.push_back(static_cast<float>(i % 13) + 4);
        deltaY.push_back(static_cast<float>(i % 5) - 2);
        startAngle.push_back(0);
        angle.push_back(90);
        x.push_back(position.x);
        y.push_back(position.y);
        rotation.push_back(0);
        anchorX.push_back(anchorInPoints.x);
        anchorY.push_back(anchorInPoints.y);
        parent.push_back(parentIndex);
        world.emplace_back();
    }
    void step(float dt) {
        const std::size_t n = elapsed.size();
        for (std::size_t i = 0; i < n; ++i) {
            double e = elapsed[i] + dt;
            const double d = duration[i];
            if (e >= d) {  // a cycle ends: the next starts where this one left off
                e -= d;
                if (spins[i]) startAngle[i] += angle[i];
            }
            elapsed[i] = e;
            const float t = static_cast<float>(e / d);
            if (spins[i]) {
                rotation[i] = startAngle[i] + angle[i] * t;
            } else {
                // There and back: the first half moves out, the second back.
                const float k = t < 0.5f ? 2 * t : 2 - 2 * t;
                x[i] = startX[i] + deltaX[i] * k;
                y[i] = startY[i] + deltaY[i] * k;
            }
            // The local transform (turned about the anchor), then the world one.
            float a = 1, b = 0, c = 0, d2 = 1;
            if (rotation[i] != 0) {
                const float r = rotation[i] * 3.14159265f / 180.0f;
                const float cs = std::cos(r), sn = std::sin(r);
                a = cs, b = -sn, c = sn, d2 = cs;
            }
            const AffineTransform local{a,
                                        b,
                                        c,
                                        d2,
                                        x[i] - (a * anchorX[i] + c * anchorY[i]),
                                        y[i] - (b * anchorX[i] + d2 * anchorY[i])};
            world[i] =
                parent[i] < 0 ? local : local.then(world[static_cast<std::size_t>(parent[i])]);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
};

// The screen's nodes in the order a walk meets them, parents first.
void mirror(Node* node, int parentIndex, PlainActions& plain, int& count) {
    for (Node* child : node->getChildren()) {
        const int index = count++;
        plain.add(index, parentIndex, child->getPosition(), child->getAnchorPointInPoints());
        mirror(child, index, plain, count);
    }
}

void BM_NodeFrameVsPlainLoop(benchmark::State& state) {
    g_withActions = true;
    const int wanted = static_cast<int>(state.range(0));
    const int leaves = std::max(1, (wanted - kLayers - kLayers * kGroups) / (kLayers * kGroups));
    Director& director = Director::getInstance();
    director.reset();
    director.setWinSize({720, 1280});
    NullRenderer renderer;
    renderer.setRecording(false);
    director.setRenderer(&renderer);
    Scene* scene = Scene::create();
    const int nodes = buildScreen(scene, leaves);
    director.runWithScene(scene);
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 10; ++i) director.mainLoop(dt);
    PlainActions plain;
    int mirrored = 0;
    mirror(scene, -1, plain, mirrored);

    pairedbench::run(
        state, nodes, state.range(0) > 10000 ? 4.0 : 2.0, [&] { director.mainLoop(dt); },
        [&] { plain.step(dt); });
    state.counters["nodes"] = nodes;
    director.reset();
}
BENCHMARK(BM_NodeFrameVsPlainLoop)
    ->ArgName("nodes")
    ->Arg(2000)
    ->Arg(32000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
