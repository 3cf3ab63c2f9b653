// Fast simulation: the stage-mode play screen at 720 x 1280 played by the
// autoplay through real touches, as `quorvel --headless --fast --play 0
// --stage 0 --autoplay 500` runs it: every frame 1/60 s of game time, no
// pacing, the null renderer (which batches and counts like the GL one). One
// iteration is one whole game, to its game over or its 500th move.
//
// Figures: game seconds per wall second (and per second of this thread's
// processor time, which a loaded machine does not blur), moves per second,
// and where a frame's time goes. The frame is run step by step as the director runs it,
// with a clock around each step:
//   input_us    the frame's touches: the board rules and the board view answering them
//   update_us   per-frame updates and timers, less the canvas passes among them
//   canvas_us   the canvas redraws into render textures (the grid overlay), null renderer
//   actions_us  the running actions
//   draw_us     the screen pass through the node tree into the null renderer
//   other_us    the autorelease drain and the rest
// Run it on one core: taskset -c 2 build/release/bench/fast_sim_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "DesktopInput.h"
#include "DesktopOptions.h"
#include "PlayReport.h"
#include "PlayScreen.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Random.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "input/TouchDispatcher.h"
#include "render/NullRenderer.h"
#include "scene/Scene.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

// This thread's processor time: on a loaded machine the wall clock also
// counts the time other processes had the core.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The null renderer with a clock on its canvas passes (a render target pushed
// and popped again).
class TimedRenderer : public eng::NullRenderer {
public:
    // Keeping no records, as the one --fast draws into.
    TimedRenderer() : eng::NullRenderer({720, 1280}) { setRecording(false); }
    void pushRenderTarget(eng::RenderTarget* target, std::optional<eng::Color4F> clear) override {
        if (depth_++ == 0) canvasStart_ = Clock::now();
        eng::NullRenderer::pushRenderTarget(target, clear);
    }
    void popRenderTarget() override {
        eng::NullRenderer::popRenderTarget();
        if (--depth_ == 0) canvas += since(canvasStart_);
    }
    double canvas = 0;

private:
    Clock::time_point canvasStart_;
    int depth_ = 0;
};

struct Phases {
    double input = 0, update = 0, canvas = 0, actions = 0, draw = 0, total = 0;
    long frames = 0;
};

// One frame as Director::mainLoop runs it, each step timed. The scene switch
// of the first frame and the end of the game go through mainLoop itself.
bool timedFrame(TimedRenderer& renderer, Phases& p) {
    auto& director = eng::Director::getInstance();
    auto* scheduler = director.getScheduler();
    auto* actions = director.getActionManager();
    const auto start = Clock::now();
    // Each step's time less the canvas passes it ran, which count as canvas.
    auto step = [&](double& into, auto&& run) {
        const double canvasBefore = renderer.canvas;
        const auto t = Clock::now();
        run();
        into += since(t) - (renderer.canvas - canvasBefore);
    };
    const double canvasAtStart = renderer.canvas;
    step(p.input, [] { DesktopInput::get().inputStep(); });
    step(p.update, [&] {
        eng::MainThreadQueue::getInstance().runPending();
        scheduler->setActionManager(nullptr);
        scheduler->update(kFrame);
        scheduler->setActionManager(actions);
    });
    if (director.isEnding()) return false;
    step(p.actions, [&] { actions->update(kFrame); });
    step(p.draw, [&] {
        renderer.beginFrame();
        if (eng::Scene* scene = director.getRunningScene())
            scene->visit(&renderer, eng::AffineTransform::identity());
        renderer.endFrame();
    });
    p.canvas += renderer.canvas - canvasAtStart;
    eng::AutoreleasePool::getInstance().clear();
    p.total += since(start);
    ++p.frames;
    return !director.isEnding();
}

std::string makeDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvel-fast-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void BM_FastStageGame(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    auto& files = eng::FileUtils::getInstance();
    if (const char* r = std::getenv("QUORVEL_RESOURCES")) files.setResourceRoot(r);
    const std::string data = makeDataFolder();
    files.setWritablePath(data);
    files.setSyncWrites(false);  // as --fast does
    eng::AudioEngine::getInstance().useNullBackend();
    auto& director = eng::Director::getInstance();
    director.setWinSize({720, 1280});
    TimedRenderer renderer;

    Phases phases;
    long moves = 0, games = 0, seed = 7;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        director.reset();
        DesktopInput::get().reset();  // the move count starts again
        director.setRenderer(&renderer);
        director.setInputPump([] { DesktopInput::get().inputStep(); });
        eng::seedRandom48(seed);
        DesktopOptions o;
        o.headless = o.fast = true;
        o.play = 0;
        o.stage = 0;
        o.autoplay = 500;
        o.seed = seed++;
        if (!startPlayScreen(o)) {
            state.SkipWithError("the play screen cannot be built (QUORVEL_RESOURCES?)");
            break;
        }
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        director.mainLoop(kFrame);  // the scene switch
        while (timedFrame(renderer, phases)) {
        }
        // The frame that ended the game runs its drawing and drain as usual.
        director.mainLoop(kFrame);
        wall += since(start);
        cpu += cpuSeconds() - cpuStart;
        moves += currentPlayReport().moves;
        ++games;
        eng::TouchDispatcher::getInstance().cancelAllTouches();
    }
    director.reset();
    eng::UserDefault::purgeSharedUserDefault();
    std::filesystem::remove_all(data);
    eng::setLogSink(nullptr);

    const double frames = static_cast<double>(phases.frames);
    auto us = [&](double seconds) { return frames > 0 ? 1e6 * seconds / frames : 0; };
    state.counters["game_s_per_wall_s"] = wall > 0 ? frames / 60.0 / wall : 0;
    state.counters["game_s_per_cpu_s"] = cpu > 0 ? frames / 60.0 / cpu : 0;
    state.counters["moves_per_s"] = wall > 0 ? static_cast<double>(moves) / wall : 0;
    state.counters["frames_per_game"] = games ? frames / static_cast<double>(games) : 0;
    state.counters["frame_us"] = us(phases.total);
    state.counters["input_us"] = us(phases.input);
    state.counters["update_us"] = us(phases.update);
    state.counters["canvas_us"] = us(phases.canvas);
    state.counters["actions_us"] = us(phases.actions);
    state.counters["draw_us"] = us(phases.draw);
    state.counters["other_us"] = us(phases.total - phases.input - phases.update - phases.canvas -
                                    phases.actions - phases.draw);
}
BENCHMARK(BM_FastStageGame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
