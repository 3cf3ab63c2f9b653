// One complete move on an 8 x 11 board, and the worst-case availability check
// (no move anywhere) on a 15 x 15 board. Run from a release build.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BoardFakes.h"
#include "PlatformWrapper.h"
#include "QvGameLogic.h"
#include "QvLine.h"
#include "base/Log.h"
#include "base/Random.h"

using namespace boardtest;

namespace {

constexpr int kCell = 10;

eng::Vec2 centre(int c, int r) {
    return {c * kCell + 5.0f, r * kCell + 5.0f};
}

QvGameSettings boardSettings(int columns, int rows, int kinds, int (*shape)(int, int)) {
    QvGameSettings s;
    s.colums = columns;
    s.rows = rows;
    s.game_type = MODE_STAGES;
    s.elements_type_count = kinds;
    for (const ElementPref& p : defaultPrefs) s.prefs.Add(p);
    auto* m = new QvLevelDropMatrix();
    m->initWith(0, columns, rows);
    m->addLine(new QvLine(zelVec2(4, 0), zelVec2(4, static_cast<float>(rows)), 0));
    s.drop_matrix = m;
    s.level_map.resize(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        s.level_map[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(rows), nullptr);
        for (int r = 0; r < rows; ++r) {
            auto* d = new ElementData(BOOST_NONE);
            d->elementType = shape(c, r);
            d->colorType = defaultPrefs[d->elementType].color;
            s.level_map[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = d;
        }
    }
    return s;
}

struct Quiet {
    Quiet() : previous(eng::setLogSink([](const std::string&) {})) {
        PlatformWrapper::setBackend(std::make_unique<RecordingBackend>());
        static_cast<RecordingBackend&>(PlatformWrapper::backend()).recording = false;
    }
    ~Quiet() { eng::setLogSink(std::move(previous)); }
    eng::LogSink previous;
};

// Stage-mode rules over the fakes, with the benchmarks' cell size.
QvGameLogic* newLogic(FakeView& view, FakePools& pools) {
    auto* logic = new QvGameLogic(&view, &pools, MODE_STAGES);
    logic->initWithGame(GAME_TYPE_SLIDE);
    logic->setElementSize(kCell);
    return logic;
}

// A chain of five in a row (a row boost), release, drop, refill and the check.
void BM_CompleteMove(benchmark::State& state) {
    Quiet quiet;
    FakeView view;
    FakePools pools(400, 640, 30);
    QvGameLogic* logic = newLogic(view, pools);
    eng::seedRandom48(3);
    auto rebuild = [&] {
        // Row 0 is five squares; the rest never matches three in a row.
        logic->startGame(boardSettings(
            8, 11, 6, [](int c, int r) { return r == 0 && c < 5 ? 0 : 1 + (c + 2 * r) % 5; }));
    };
    rebuild();
    for (auto _ : state) {
        state.PauseTiming();
        for (int c = 0; c < 5; ++c) {
            if (logic->elementAt(c, 0)->getElementType() != 0) {
                rebuild();
                break;
            }
        }
        view.pending.clear();
        state.ResumeTiming();
        logic->touchBegan(centre(0, 0), false);
        for (int c = 1; c < 5; ++c) logic->touchMoved(centre(c, 0));
        benchmark::DoNotOptimize(logic->touchEnded(centre(4, 0)).size());
        state.PauseTiming();
        rebuild();
        state.ResumeTiming();
    }
    logic->release();
}
BENCHMARK(BM_CompleteMove)->Unit(benchmark::kMicrosecond);

// No group of three anywhere: every cell is searched, in any scan order.
void BM_NoMoveCheck15x15(benchmark::State& state) {
    Quiet quiet;
    FakeView view;
    FakePools pools(400, 640, 30);
    QvGameLogic* logic = newLogic(view, pools);
    logic->startGame(boardSettings(15, 15, 6, [](int c, int r) { return (c + 2 * r) % 6; }));
    for (auto _ : state) benchmark::DoNotOptimize(logic->checkAvailableMoves(false));
    logic->release();
}
BENCHMARK(BM_NoMoveCheck15x15)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
