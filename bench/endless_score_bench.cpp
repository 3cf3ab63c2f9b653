// What keeping the endless score on the disk after every chain costs. The
// casual endless play screen at 720 x 1280 (null renderer) is entered as
// `quorvel --play 3` opens it; then
//
//   BM_EndlessChain/sync:S   one chain of three scored by the layer, as a
//                            finger's lift hands it over (points, the flying
//                            label, the score count, the achievements): the
//                            baseline, the work a chain costs anyway
//   BM_ScoreWrite/sync:1     writing "mini_3" and flushing the store as a phone
//                            does (temporary file, fsync, rename, fsync of the
//                            folder): what writing after every chain would add
//   BM_ScoreWrite/sync:0     the same without the syncs (as --fast saves)
//
// Each prints its share of a 60 Hz frame (16.7 ms) as frame_share_pct (of the
// processor time; the wall time shows the wait for the disk).
// Run from a release build: build/release/bench/endless_score_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <memory>
#include <string>

#include "DesktopOptions.h"
#include "PlatformBackend.h"
#include "PlatformWrapper.h"
#include "PlayScreen.h"
#include "QvGameScene.h"
#include "QvMiniGameLayer.h"
#include "SilentPlatformBackend.h"  // the game service answers nothing: only the game's own work is timed
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "render/NullRenderer.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetUs = 1e6 / 60.0;
// An inverted per-iteration rate of this value is a time's share of the
// frame budget, in percent.

struct Screen {
    std::string data;
    eng::NullRenderer renderer{{720, 1280}};
    QvMiniGameLayer* layer = nullptr;
};

// The endless screen, entered, its board settled; null when it cannot be built.
Screen* openScreen() {
    static Screen* screen = [] {
        auto* s = new Screen();
        eng::setLogSink([](const std::string&) {});
        auto& files = eng::FileUtils::getInstance();
        if (const char* r = std::getenv("QUORVEL_RESOURCES")) files.setResourceRoot(r);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-endless-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return s;
        s->data = pattern;
        files.setWritablePath(s->data);
        eng::AudioEngine::getInstance().useNullBackend();
        PlatformWrapper::setBackend(std::make_unique<SilentPlatformBackend>());
        auto& director = eng::Director::getInstance();
        director.setWinSize({720, 1280});
        director.setRenderer(&s->renderer);
        eng::seedRandom48(5);
        DesktopOptions o;
        o.headless = true;
        o.play = MODE_CASUAL;
        if (!startPlayScreen(o)) return s;
        for (int i = 0; i < 120; ++i) director.mainLoop(kFrame);
        auto* scene = dynamic_cast<QvGameScene*>(director.getRunningScene());
        s->layer = scene ? dynamic_cast<QvMiniGameLayer*>(scene->getGameLayer()) : nullptr;
        return s;
    }();
    return screen;
}

QvBaseGameLayer::RecordList chainOfThree() {
    QvBaseGameLayer::RecordList records;
    for (int i = 0; i < 3; ++i) {
        auto* r = new ElementData();
        r->column = i;
        r->byPlayer = true;
        records.pushBack(r);
        r->release();
    }
    return records;
}

void BM_EndlessChain(benchmark::State& state) {
    Screen* s = openScreen();
    if (!s->layer) {
        state.SkipWithError("the endless screen cannot be built (QUORVEL_RESOURCES?)");
        return;
    }
    eng::FileUtils::getInstance().setSyncWrites(state.range(0) != 0);
    const QvBaseGameLayer::RecordList chain = chainOfThree();
    for (auto _ : state) {
        s->layer->onRemoveElements(chain, true);
        // The flying label's and the score count's actions are restarted by
        // every chain; a frame now and then (not timed) drains what they leave.
        if (state.iterations() % 16 == 0) {
            state.PauseTiming();
            eng::Director::getInstance().mainLoop(kFrame);
            state.ResumeTiming();
        }
    }
    state.counters["frame_share_pct"] =
        benchmark::Counter(kFrameBudgetUs * 1e-8, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_EndlessChain)->ArgName("sync")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ScoreWrite(benchmark::State& state) {
    Screen* s = openScreen();
    if (!s->layer) {
        state.SkipWithError("the endless screen cannot be built (QUORVEL_RESOURCES?)");
        return;
    }
    eng::FileUtils::getInstance().setSyncWrites(state.range(0) != 0);
    auto& store = eng::UserDefault::getInstance();
    int value = 1;
    for (auto _ : state) {
        store.setIntegerForKey(QvMiniGameLayer::storeKey(MODE_CASUAL), value++);
        store.flush();
    }
    state.counters["frame_share_pct"] =
        benchmark::Counter(kFrameBudgetUs * 1e-8, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
    state.counters["store_bytes"] = static_cast<double>(store.contents().size());
}
BENCHMARK(BM_ScoreWrite)->ArgName("sync")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
