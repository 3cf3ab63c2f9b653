#include "PlayScreen.h"

#include <memory>

#include "CreateGameScene.h"
#include "DesktopInput.h"
#include "DesktopSheets.h"
#include "PlayReport.h"
#include "PlayerModel.h"
#include "QvAppLifecycle.h"
#include "QvBaseGameLayer.h"
#include "QvBoardCursor.h"
#include "QvGame.h"
#include "QvGameScene.h"
#include "QvGrid.h"
#include "QvLevelManager.h"
#include "QvMainGameLayer.h"
#include "QvPoolManager.h"
#include "QvStepGameLayer.h"
#include "Sandbox.h"
#include "SandboxAutoplay.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "input/KeypadDispatcher.h"
#include "services/Application.h"
#include "services/UserDefault.h"

namespace {

// Plays the running play screen through the touch dispatcher, a frame at a
// time; it follows the screen through level-ups, refreshes and game over.
// The autoplay's touches arrive at the next frame's input step, so the game
// ends a frame after its last lift.
class PlayDriver : public eng::Ref, public eng::KeypadDelegate {
public:
    PlayDriver(int mode, long moves, long seed, bool cursor, const PlayerModel* model)
        : mode_(mode), moves_(moves), seed_(seed), cursor_(cursor), model_(model) {
        eng::KeypadDispatcher::getInstance().addDelegate(this);
    }
    ~PlayDriver() override { eng::KeypadDispatcher::getInstance().removeDelegate(this); }

    void step() {
        QvBaseGameLayer* layer = currentLayer();
        if (!layer || !layer->getBoard()) return;
        // In a window, every board the screen shows gets the keyboard's and the gamepad's cursor.
        if (cursor_) QvBoardCursor::attachTo(layer->getBoard());
        ++frame_;
        followLevels(layer);
        fill(report_, layer);
        if (moves_ < 0 || finished_) return;
        if (layer->isGameOver()) {
            // The game-over dialog counts up its score and settles first, so
            // the last frame (and a screenshot of it) shows it.
            if (++framesOver_ >= kDialogFrames)
                finish("autoplay: game over after %ld moves", layer);
            return;
        }
        if (lastMovePlayed_) {
            finish("autoplay: %ld moves played", layer);
            return;
        }
        if (!autoplay_ || autoplay_game_ != layer->getBoard()) {
            autoplay_game_ = layer->getBoard();
            if (model_) {
                autoplay_ = std::make_unique<SandboxAutoplay>(
                    autoplay_game_, moves_ - played_, seed_ + played_, model_, [] {
                        QvBaseGameLayer* l = currentLayer();
                        QvGrid* grid = l ? l->getGrid() : nullptr;
                        const float coef = grid ? grid->getComboCoefStatus() : 1.0f;
                        return coef == -1.0f || coef > 1.0f;
                    });
            } else {
                autoplay_ = std::make_unique<SandboxAutoplay>(autoplay_game_, moves_ - played_,
                                                              seed_ + played_);
            }
            playedBefore_ = played_;
        }
        if (layer->isPaused() || layer->isLeaving()) return;
        lastMovePlayed_ = autoplay_->step();
        played_ = playedBefore_ + autoplay_->played();
    }

    // A board without a chain that the rules did not replace: the autoplay
    // presses the menu key (an input, so a replay does the same), and the
    // board is shuffled.
    void keyMenuClicked() override {
        if (QvBaseGameLayer* layer = currentLayer()) layer->refreshField(nullptr);
    }

    // What the last frame showed: at exit the screen may be gone already.
    const PlayReport& report() const { return report_; }

private:
    // Each stage level as it is played: its file, whether the bar filled, how
    // long it took and how low the bar sank on the way.
    void followLevels(QvBaseGameLayer* layer) {
        auto* stage = dynamic_cast<QvMainGameLayer*>(layer);
        if (!stage) return;
        std::vector<PlayReport::LevelRun>& runs = levelRuns_;
        const bool open = !runs.empty() && runs.back().seconds < 0;
        const double now = static_cast<double>(frame_) / 60.0;
        if (open) {
            PlayReport::LevelRun& run = runs.back();
            if (stage->getLevelsCompletedThisGame() > completedSeen_ || stage->isLevelComplete()) {
                completedSeen_ = stage->getLevelsCompletedThisGame();
                run.completed = true;
                run.seconds = now - levelStart_;
            } else if (stage->isGameOver()) {
                run.seconds = now - levelStart_;
                run.lowestFill = 0;
            } else {
                run.lowestFill =
                    std::min(run.lowestFill, static_cast<double>(stage->getProgress()));
            }
            return;
        }
        completedSeen_ = stage->getLevelsCompletedThisGame();
        if (stage->isLevelComplete() || stage->isGameOver() || !stage->getLevel()) return;
        PlayReport::LevelRun run;
        run.name = QvLevelManager::sharedLevelManager()->currentLevelName();
        run.lowestFill = stage->getProgress();
        levelStart_ = now;
        runs.push_back(run);
    }

    void fill(PlayReport& r, QvBaseGameLayer* layer) {
        r.mode = mode_;
        r.stage = QvLevelManager::sharedLevelManager()->currentStage;
        // Every lift of the finger, as the input saw it: a replay, which has
        // no autoplay, counts the same.
        r.moves = DesktopInput::get().lifts();
        r.score = QvLevelManager::sharedLevelManager()->getRape(false);
        if (!startScoreSeen_) {
            // The first frame of the screen: what an endless game came back with.
            startScoreSeen_ = true;
            startScore_ = r.score;
        }
        r.startScore = startScore_;
        r.chains = layer->getChainsScored();
        r.gameOver = layer->isGameOver();
        if (auto* stage = dynamic_cast<QvMainGameLayer*>(layer)) {
            r.levelPoints = stage->getLevelPoints();
            r.levelsCompleted = stage->getLevelsCompletedThisGame();
        } else {
            r.levelPoints = layer->getScore();
        }
        auto* moves = dynamic_cast<QvStepGameLayer*>(layer);
        r.movesLeft = moves ? moves->getMovesLeft() : -1;
        r.player = model_;
        r.levels = levelRuns_;
        // A level still being played when the run ends counts what it took so far.
        if (!r.levels.empty() && r.levels.back().seconds < 0)
            r.levels.back().seconds = static_cast<double>(frame_) / 60.0 - levelStart_;
    }

    static QvBaseGameLayer* currentLayer() {
        auto* scene = dynamic_cast<QvGameScene*>(eng::Director::getInstance().getRunningScene());
        return scene ? scene->getGameLayer() : nullptr;
    }

    void finish(const char* line, QvBaseGameLayer* layer) {
        finished_ = true;
        eng::log(line, played_);
        fill(report_, layer);
        const PlayReport& r = report_;
        eng::log("autoplay: %ld chains scored, score %ld, %d levels completed, %s", r.chains,
                 r.score, r.levelsCompleted, r.gameOver ? "game over" : "playing");
        eng::Director::getInstance().end();
    }

    static constexpr int kDialogFrames = 90;

    int mode_;
    int framesOver_ = 0;
    long moves_;
    bool startScoreSeen_ = false;
    long startScore_ = 0;
    long seed_;
    bool lastMovePlayed_ = false;
    bool cursor_;
    long played_ = 0, playedBefore_ = 0;
    bool finished_ = false;
    const PlayerModel* model_;
    std::unique_ptr<SandboxAutoplay> autoplay_;
    QvGame* autoplay_game_ = nullptr;
    long frame_ = 0;
    double levelStart_ = 0;
    int completedSeen_ = 0;
    std::vector<PlayReport::LevelRun> levelRuns_;
    PlayReport report_;
};

// The window losing its focus is the desktop's trip to the background.
class PlayLifecycle : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { QvEnterBackground(); }
    void applicationWillEnterForeground() override { QvEnterForeground(); }
};

// Lives as long as the process, as the pools the boards borrow from.
std::unique_ptr<PlayDriver>& playDriver() {
    static std::unique_ptr<PlayDriver> driver;
    return driver;
}

}  // namespace

bool startPlayScreen(const DesktopOptions& options) {
    if (!loadSheetsForWindow()) {
        eng::log("play: the sprite sheets are missing");
        return false;
    }
    registerGameSounds();
    FIELD_MOVE_SPEED = 200;
    if (!QvPoolManager::sharedPoolManager()) {
        eng::log("play: the pools could not be built");
        return false;
    }
    if (options.play != MODE_STAGES || !options.player.empty()) {
        // The endless and moves games are chosen on the menu, which opens
        // only once the tutorial is behind the player: opened directly, they
        // find it so, rather than a tutorial board in an endless game. A
        // simulated player has played before too: stage mode starts at the
        // stage's first level, not at the tutorial.
        auto& store = eng::UserDefault::getInstance();
        if (store.getIntegerForKey("IS_FIRST_START", 1) != 0) {
            eng::log("play: mode %d comes after the tutorial; the tutorial counts as played",
                     options.play);
            store.setIntegerForKey("IS_FIRST_START", 0);
            store.flush();
        }
    }
    QvLevelManager* levels = QvLevelManager::sharedLevelManager();
    if (options.stage >= 0) levels->currentStage = options.stage;

    if (!QvGameScene::hasLayerForMode(options.play)) {
        eng::log("play: mode %d has no play screen in this build", options.play);
        return false;
    }
    CreateGameScene(SCREEN_GAME, static_cast<GameMode>(options.play));
    eng::log("play: mode %d, stage %d", options.play, levels->currentStage);

    static PlayLifecycle lifecycle;
    eng::Application::getInstance().setDelegate(&lifecycle);

    playDriver() =
        std::make_unique<PlayDriver>(options.play, options.autoplay, options.seed.value_or(0),
                                     !options.headless, PlayerModel::find(options.player));
    PlayDriver* driver = playDriver().get();
    eng::Director::getInstance().getScheduler()->scheduleUpdate(
        driver, 0, false, [driver](float) { driver->step(); });
    setPlayReportSource([driver](PlayReport& r) { r = driver->report(); });
    return true;
}
