// One frame of a full board screen at 720 x 1280, as the director runs it:
// the board view's timers (the grid canvas redrawn with the light trail, the
// finger glow, the combo bars and the grid tile), the elements' actions and
// the board's motion, the screen pass with the panels, the board and the
// canvas, and the autorelease drain. The null renderer batches and counts
// exactly like the GL one but sends nothing to a GPU, so the time is the
// game's and the engine's CPU share up to command submission. The "_gl" runs
// draw the same frames through the GL renderer off-screen: their "engine_us"
// is the frame less the time spent inside the driver's calls (Mesa's software
// rasteriser works inside them; a phone's GPU driver returns at once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "ElementPref.h"
#include "HeapCount.h"
#include "QvConstants.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "QvJSONFileHelper.h"
#include "QvLevelManager.h"
#include "QvMainGameLayer.h"
#include "QvPoolBoardViewFactory.h"
#include "QvPoolManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrameCache.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "zelSoundManager.h"

namespace {

constexpr int kW = 720, kH = 1280, kElement = 90;
constexpr float kFrame = 1.0f / 60.0f;

// Keeps the figures of every frame, whatever renderer draws it: the canvas
// pass runs on the timers, before the frame's beginFrame, so a frame's calls
// (and its time inside the driver) are those counted between two beginFrame
// calls.
class CountingRenderer : public eng::Renderer {
public:
    explicit CountingRenderer(eng::Renderer& inner) : inner_(inner) {}
    void beginFrame() override {
        drawCalls += inner_.stats().drawCalls;
        vertices += inner_.stats().vertices;
        driverSeconds += inner_.stats().driverSeconds;
        ++frames;
        inner_.beginFrame();
    }
    void endFrame() override { inner_.endFrame(); }
    void setClearColor(const eng::Color4F& c) override { inner_.setClearColor(c); }
    eng::Size screenSize() const override { return inner_.screenSize(); }
    eng::Size currentTargetSize() const override { return inner_.currentTargetSize(); }
    void drawQuads(const eng::Material& m, const eng::Quad* q, int n,
                   const eng::AffineTransform& t) override {
        inner_.drawQuads(m, q, n, t);
    }
    void drawTriangles(const eng::Material& m, const eng::Vertex* v, int nv, const std::uint16_t* i,
                       int ni, const eng::AffineTransform& t) override {
        inner_.drawTriangles(m, v, nv, i, ni, t);
    }
    void pushRenderTarget(eng::RenderTarget* target, std::optional<eng::Color4F> clear) override {
        inner_.pushRenderTarget(target, clear);
    }
    void popRenderTarget() override { inner_.popRenderTarget(); }
    void clear(const eng::Color4F& c) override { inner_.clear(c); }
    void beginStencilWrite(float a, bool inverted) override {
        inner_.beginStencilWrite(a, inverted);
    }
    void beginStencilTest() override { inner_.beginStencilTest(); }
    void endStencil() override { inner_.endStencil(); }
    eng::Image readPixels(eng::RenderTarget* target, bool flipY) override {
        return inner_.readPixels(target, flipY);
    }
    const eng::RenderStats& stats() const override { return inner_.stats(); }

    // What has been counted up to now, the frame still open included (its
    // figures are folded in only at the next beginFrame).
    struct Totals {
        long drawCalls, vertices, frames;
        double driverSeconds;
    };
    Totals soFar() const {
        const eng::RenderStats& open = inner_.stats();
        return {drawCalls + open.drawCalls, vertices + open.vertices, frames,
                driverSeconds + open.driverSeconds};
    }

    long drawCalls = 0, vertices = 0, frames = 0;
    double driverSeconds = 0;

private:
    eng::Renderer& inner_;
};

// The renderer a board screen draws through: the null one, or GL off-screen.
struct Backend {
    explicit Backend(bool gl) {
        if (gl) {
            eng::GLView::Options o;
            o.width = kW;
            o.height = kH;
            o.offscreen = true;
            view = eng::GLView::create(o);
            if (view) glRenderer = eng::GLRenderer::create(*view);
        }
    }
    eng::Renderer& inner() {
        if (glRenderer) return *glRenderer;
        return null;
    }
    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> glRenderer;
    eng::NullRenderer null{{kW, kH}};
};

class NoHost : public QvGameHost {
public:
    void onRemoveElements(const eng::Vector<ElementData>&, bool) override {}
    bool isGamePaused() const override { return false; }
};

struct BoardScreen {
    explicit BoardScreen(bool gl) : backend(gl), renderer(backend.inner()) {}
    bool drawsWithGL() const { return backend.glRenderer != nullptr; }

    Backend backend;
    CountingRenderer renderer;
    NoHost host;
    std::unique_ptr<QvPoolBoardViewFactory> parts;
    eng::RefPtr<eng::Scene> scene;
    QvGame* game = nullptr;

    // `kinds` 1 makes every element one shape, so any path is a chain.
    bool build(int movingType, int kinds) {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({kW, kH});
        d.setRenderer(&renderer);
        // The rules store a counter per board: keep it out of the user's data.
        const auto data = std::filesystem::temp_directory_path() / "quorvel-board-screen-bench";
        std::filesystem::create_directories(data);
        eng::FileUtils::getInstance().setWritablePath(data.string());
        // Past the tutorial, for the play screen benchmarks that share the
        // level manager made here.
        eng::UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
        // The rules talk on every move; what is measured is the frame, not the log.
        eng::setLogSink([](const std::string&) {});
        // Sounds play as in the game, into the silent backend.
        eng::AudioEngine::getInstance().useNullBackend();
        const char* sounds[] = {"gameplay", "click",        "chain",  "finish_chain",
                                "play_btn", "change_level", "finish", "combo"};
        for (int id = 0; id < 8; ++id) {
            zelSoundManager::sharedSoundManager()->addSoundInfo(
                0, id, zelString(std::string("sound/quorvel_") + sounds[id] + ".mp3"),
                id == 2 ? 5 : 1,
                id == 0 ? zelSoundManager::SOUND_TYPE_MUSIC : zelSoundManager::SOUND_TYPE_EFFECT,
                id == 0 ? zelSoundManager::METHOD_PLAY_SINGLE
                        : zelSoundManager::METHOD_PLAY_MULTIPLE);
        }
        auto& frames = eng::SpriteFrameCache::getInstance();
        if (!frames.addSpriteFramesWithFile("hd/quorvel_main.plist") ||
            !frames.addSpriteFramesWithFile("hd/quorvel_gradient.plist"))
            return false;
        QvPoolManager* pools = QvPoolManager::create(kW, kH, kElement);
        if (!pools) return false;
        parts = std::make_unique<QvPoolBoardViewFactory>(pools, kElement);

        scene = eng::Scene::create();
        eng::Layer* play = eng::Layer::create();
        play->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(play);
        const float panel = 128;
        for (float y : {-kH / 2.0f, kH / 2.0f - panel}) {
            auto* strip = eng::LayerColor::create({28, 30, 46, 255}, kW, panel);
            strip->setPosition(-kW / 2.0f, y);
            play->addChild(strip, 1);
        }
        auto* holder = eng::LayerColor::create({0, 0, 0, 0});
        holder->setAnchorPoint({0.5f, 0.5f});
        game = QvGame::create(parts.get());
        game->setMetrics(kW, kH, kElement);
        game->setHost(&host);
        holder->addChild(game, 1);
        play->addChild(holder, -1);
        game->initGameWithMode(MODE_STAGES);
        game->setCorners(static_cast<int>(panel), static_cast<int>(kH - panel));
        d.runWithScene(scene.get());
        d.mainLoop(0);

        QvGameSettings* s = QvJSONFileHelper::getMainLevelSettings("levels/level_1.json");
        s->prefs.clear();
        for (const ElementPref& pref : defaultPrefs) s->prefs.Add(pref);
        s->elements_type_count = kinds;
        s->moving_type = movingType;
        s->level = 1;
        for (auto& column : s->level_map)
            for (ElementData*& record : column) {
                if (record) record->release();
                record = nullptr;
            }
        s->level_map = QvLevelManager::sharedLevelManager()->generateRandomField(
            s->drop_matrix, MODE_STAGES, s->colums, s->rows, kinds, s->prefs);
        game->start(std::move(*s), true);
        s->release();
        // Let the entry animations finish.
        for (int i = 0; i < 120; ++i) d.mainLoop(kFrame);
        return true;
    }
    eng::Vec2 cell(int c, int r) const {
        return game->convertToWorldSpace({kElement * (c + 0.5f), kElement * (r + 0.5f)});
    }
    ~BoardScreen() {
        eng::Director::getInstance().reset();
        eng::setLogSink(nullptr);
    }
};

// Counts from a benchmark's first frame; the figures are per frame. Both ends
// take what has been counted with the open frame's figures, so the frames
// timed are the frames counted: the frame drawn before the first stays out
// of both, rather than its time in the driver being taken from the frames
// timed (which could print a negative engine time).
struct Meter {
    explicit Meter(const CountingRenderer& r)
        : r(r), before(r.soFar()), start(std::chrono::steady_clock::now()) {}
    void report(benchmark::State& state, bool gl) const {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const CountingRenderer::Totals now = r.soFar();
        const double n = static_cast<double>(now.frames - before.frames);
        if (n <= 0) return;
        state.counters["draw_calls"] = static_cast<double>(now.drawCalls - before.drawCalls) / n;
        state.counters["vertices"] = static_cast<double>(now.vertices - before.vertices) / n;
        if (gl) {
            const double inDriver = now.driverSeconds - before.driverSeconds;
            state.counters["in_driver_us"] = inDriver / n * 1e6;
            state.counters["engine_us"] = (seconds - inDriver) / n * 1e6;
        }
    }
    const CountingRenderer& r;
    CountingRenderer::Totals before;
    std::chrono::steady_clock::time_point start;
};

bool buildOrSkip(benchmark::State& state, BoardScreen& screen, bool gl, int movingType, int kinds) {
    if (gl && !screen.drawsWithGL()) {
        state.SkipWithError("no off-screen OpenGL ES 2 context");
        return false;
    }
    if (!screen.build(movingType, kinds)) {
        state.SkipWithError("sprite sheets not found: set QUORVEL_RESOURCES");
        return false;
    }
    return true;
}

// A still board with nobody touching it: what every calm frame costs.
// Arg: the level's moving_type (2 still, 7 travelling round and turning).
void BM_BoardScreenFrame(benchmark::State& state) {
    const bool gl = state.range(1) != 0;
    BoardScreen screen(gl);
    if (!buildOrSkip(state, screen, gl, static_cast<int>(state.range(0)), 6)) return;
    auto& d = eng::Director::getInstance();
    const Meter meter(screen.renderer);
    const long allocationsBefore = heapAllocations();
    for (auto _ : state) d.mainLoop(kFrame);
    const long allocations = heapAllocations() - allocationsBefore;
    meter.report(state, gl);
    // A calm board's draw calls, canvas pass included, should stay within this.
    state.counters["draw_call_target"] = 8;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardScreenFrame)
    ->ArgNames({"moving_type", "gl"})
    ->Args({2, 0})
    ->Args({7, 0})
    ->Args({2, 1})
    ->Args({7, 1})
    ->Unit(benchmark::kMicrosecond);

// The busiest frame of play: a finger holding a chain of eight, sliding onto
// a ninth cell and back every frame, so the chain, its light trail, the
// highlighted cells and the score preview change each time.
void BM_BoardScreenSlidingFrame(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    BoardScreen screen(gl);
    if (!buildOrSkip(state, screen, gl, 2, 1)) return;
    auto& d = eng::Director::getInstance();
    QvGame* game = screen.game;
    const int cols = game->getLogic()->columns;
    auto at = [&](int i) {
        return eng::Vec2{kElement * (i % cols + 0.5f), kElement * (i / cols + 0.5f)};
    };
    // A snake along the rows: consecutive cells are always neighbours.
    auto snake = [&](int i) {
        const int r = i / cols, c = r % 2 ? cols - 1 - i % cols : i % cols;
        return at(r * cols + c);
    };
    game->touchBegan(snake(0), {0, 0});
    for (int i = 1; i < 8; ++i) game->touchMoved(snake(i), {0, 0});
    const Meter meter(screen.renderer);
    bool out = false;
    for (auto _ : state) {
        out = !out;
        game->touchMoved(out ? snake(8) : snake(7), screen.cell(0, 0));
        d.mainLoop(kFrame);
    }
    meter.report(state, gl);
    state.counters["chain"] = static_cast<double>(game->getShineCount());
}
BENCHMARK(BM_BoardScreenSlidingFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- the whole play screen ----------------------------------------------------
// The stage screen as the game scene builds it: background, both panels with
// their buttons, the score displays and the flying label, the level bar, the
// grid overlay, the board and its timers, through the same renderers.

// A stage level that does not drain, so the screen is still playing however
// many frames the benchmark runs.
class BenchStageLayer : public QvMainGameLayer {
public:
    static BenchStageLayer* create() {
        auto* layer = new BenchStageLayer();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }
    void startLevel(bool fresh) override {
        QvMainGameLayer::startLevel(fresh);
        drainRate = 0;
    }
};

struct PlayScreen {
    explicit PlayScreen(bool gl) : backend(gl), renderer(backend.inner()) {}
    bool drawsWithGL() const { return backend.glRenderer != nullptr; }

    bool build() {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setWinSize({kW, kH});
        d.setRenderer(&renderer);
        const auto data = std::filesystem::temp_directory_path() / "quorvel-play-screen-bench";
        std::filesystem::create_directories(data);
        eng::FileUtils::getInstance().setWritablePath(data.string());
        eng::UserDefault::purgeSharedUserDefault();
        eng::UserDefault::setFilePath((data / "settings.json").string());
        // Past the tutorial: the stage's own levels.
        eng::UserDefault::getInstance().setIntegerForKey("IS_FIRST_START", 0);
        eng::setLogSink([](const std::string&) {});
        eng::AudioEngine::getInstance().useNullBackend();
        auto& frames = eng::SpriteFrameCache::getInstance();
        if (!frames.addSpriteFramesWithFile("hd/quorvel_main.plist") ||
            !frames.addSpriteFramesWithFile("hd/quorvel_gradient.plist"))
            return false;
        if (!QvPoolManager::sharedPoolManager()) return false;
        QvLevelManager::sharedLevelManager()->currentStage = 0;
        scene = eng::Scene::create();
        layer = BenchStageLayer::create();
        layer->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(layer.get());
        d.runWithScene(scene.get());
        // The panels slide in, the board drops in and settles.
        for (int i = 0; i < 180; ++i) d.mainLoop(kFrame);
        return layer->getBoard() != nullptr;
    }
    ~PlayScreen() {
        layer = nullptr;
        scene = nullptr;
        eng::Director::getInstance().reset();
        eng::setLogSink(nullptr);
    }

    Backend backend;
    CountingRenderer renderer;
    eng::RefPtr<eng::Scene> scene;
    eng::RefPtr<BenchStageLayer> layer;
};

bool buildOrSkip(benchmark::State& state, PlayScreen& screen, bool gl) {
    if (gl && !screen.drawsWithGL()) {
        state.SkipWithError("no off-screen OpenGL ES 2 context");
        return false;
    }
    if (!screen.build()) {
        state.SkipWithError("sprite sheets not found: set QUORVEL_RESOURCES");
        return false;
    }
    return true;
}

// A calm frame of play: the bar, the hint wait and the board's timers run,
// nobody touches the screen.
void BM_PlayScreenFrame(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    PlayScreen screen(gl);
    if (!buildOrSkip(state, screen, gl)) return;
    auto& d = eng::Director::getInstance();
    const Meter meter(screen.renderer);
    const long allocationsBefore = heapAllocations();
    for (auto _ : state) d.mainLoop(kFrame);
    const long allocations = heapAllocations() - allocationsBefore;
    meter.report(state, gl);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayScreenFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Frames of level-ups one after another: the burst emitters flying along
// their paths, the level-end phrase, the bar emptying to half, the board
// cleared and the next level dropping in (a level-up every 2.2 s).
void BM_PlayScreenLevelUpFrame(benchmark::State& state) {
    const bool gl = state.range(0) != 0;
    PlayScreen screen(gl);
    if (!buildOrSkip(state, screen, gl)) return;
    auto& d = eng::Director::getInstance();
    const Meter meter(screen.renderer);
    long frame = 0;
    for (auto _ : state) {
        if (frame++ % 132 == 0) screen.layer->onBarFulled();
        d.mainLoop(kFrame);
    }
    meter.report(state, gl);
}
BENCHMARK(BM_PlayScreenLevelUpFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
