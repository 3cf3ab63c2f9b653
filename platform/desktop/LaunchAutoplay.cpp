/*
 * Plays the game from launch by queuing touches and keys, a small step each frame. The scheduler
 * calls step(), which notes a change of scene, sits out any wait, sends one queued event, and only
 * then lets playGame() or useMenu() decide what comes next. Moves on a board come from a
 * SandboxAutoplay made for that board, and played_ adds them up over the games until the limit
 * ends the run. Results are copied while a game is on screen, so the report can be filled without
 * it.
 */
#include "LaunchAutoplay.h"

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopInput.h"
#include "ModalTags.h"
#include "PlayReport.h"
#include "QvBaseGameLayer.h"
#include "QvGame.h"
#include "QvGameFinishScreen.h"
#include "QvGameScene.h"
#include "QvLevelManager.h"
#include "QvMainGameLayer.h"
#include "QvMainMenu.h"
#include "QvStartScene.h"
#include "SandboxAutoplay.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "input/KeypadDispatcher.h"
#include "ui/ControlButton.h"

namespace {

constexpr int kFinger = 0;
// Moves after which a game that does not end by itself is left (endless
// modes always, stage mode when its bar holds out).
constexpr long kEndlessMoves = 12;
constexpr long kStageMoves = 40;
// Frames the driver waits between its own steps on the menu and the popups.
constexpr int kMenuPause = 20;

// A null scene fails all the casts and gives "other".
const char* screenName(eng::Scene* scene) {
    if (dynamic_cast<QvStartScene*>(scene)) return "start";
    if (dynamic_cast<QvMainMenu*>(scene)) return "menu";
    if (dynamic_cast<QvGameScene*>(scene)) return "game";
    return "other";
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

class LaunchDriver : public eng::Ref, public eng::KeypadDelegate {
public:
    LaunchDriver(long moves, long seed) : moves_(moves), seed_(seed) {
        eng::KeypadDispatcher::getInstance().addDelegate(this);
    }
    ~LaunchDriver() override { eng::KeypadDispatcher::getInstance().removeDelegate(this); }

    // The scene check comes before the done_ test, so a screen that opens after the run has
    // finished is still listed.
    void step() {
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        if (scene != scene_) {
            scene_ = scene;
            enteredScene(scene);
        }
        if (done_) return;
        // The wait is served before the queue, so a pause set together with a tap delays that tap.
        // With wait_ at 20, twenty calls pass, the 21st sends the touch down and the 22nd the
        // lift.
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (!pending_.empty()) {
            ReplayEvent e = pending_.front();
            pending_.pop_front();
            DesktopInput::get().queue(e);
            return;
        }
        if (auto* game = dynamic_cast<QvGameScene*>(scene)) {
            playGame(game->getGameLayer());
        } else if (auto* menu = dynamic_cast<QvMainMenu*>(scene)) {
            useMenu(menu);
        }
    }

    // A board without a chain: the menu key, on which the play screen shuffles.
    void keyMenuClicked() override {
        if (auto* game = dynamic_cast<QvGameScene*>(eng::Director::getInstance().getRunningScene()))
            if (QvBaseGameLayer* layer = game->getGameLayer()) layer->refreshField(nullptr);
    }

    // last_ describes the most recent game, while moves is the total of the run. A game still open
    // is appended as a copy and stays open, so this may be called more than once.
    void fill(PlayReport& r) const {
        r = last_;
        r.moves = played_;
        r.screens = screens_;
        r.games = games_;
        if (current_) r.games.push_back(*current_);
    }

private:
    // Events still queued were aimed at the old screen and the autoplay was bound to its board, so
    // both are dropped. nextMode_ is kept, which lets the modes go on in turn at the next visit to
    // the menu.
    void enteredScene(eng::Scene* scene) {
        if (current_) closeGame("left");
        screens_.push_back(screenName(scene));
        pending_.clear();
        wait_ = kMenuPause;
        autoplay_.reset();
        board_ = nullptr;
        leaving_ = false;
        sawOver_ = false;
    }

    void closeGame(const char* result) {
        if (!current_) return;
        // A result set earlier stands: a game marked "game over" is not turned into "left" when
        // its scene goes.
        if (current_->result.empty()) current_->result = result;
        games_.push_back(*current_);
        current_.reset();
    }

    void tap(eng::Vec2 at) {
        ReplayEvent e;
        e.finger = kFinger;
        e.x = at.x;
        e.y = at.y;
        e.kind = ReplayEvent::Kind::TouchBegan;
        pending_.push_back(e);
        e.kind = ReplayEvent::Kind::TouchEnded;
        pending_.push_back(e);
    }

    // Queues a touch down, `steps` evenly spaced moves and a lift at the last point. From x 100 to
    // 400 in 6 steps the moves are at 150, 200 and so on up to 400; at one event a call, the whole
    // drag takes 8 calls.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps) {
        ReplayEvent e;
        e.finger = kFinger;
        e.kind = ReplayEvent::Kind::TouchBegan;
        e.x = from.x;
        e.y = from.y;
        pending_.push_back(e);
        e.kind = ReplayEvent::Kind::TouchMoved;
        for (int i = 1; i <= steps; ++i) {
            e.x = from.x + (to.x - from.x) * static_cast<float>(i) / static_cast<float>(steps);
            e.y = from.y + (to.y - from.y) * static_cast<float>(i) / static_cast<float>(steps);
            pending_.push_back(e);
        }
        e.kind = ReplayEvent::Kind::TouchEnded;
        pending_.push_back(e);
    }

    // Needs an open current_. It runs at the start of each playGame() call, before the autoplay
    // steps, so a move made in this call shows up in the record at the next one.
    void record(QvBaseGameLayer* layer) {
        QvLevelManager* levels = QvLevelManager::sharedLevelManager();
        current_->moves = played_ - gameStart_;
        // In stage mode the score comes from the level manager, and the layer's own score is
        // reported apart as levelPoints.
        current_->score =
            layer->getMode() == MODE_STAGES ? levels->getRape(false) : layer->getScore();
        current_->chains = layer->getChainsScored();
        if (auto* stage = dynamic_cast<QvMainGameLayer*>(layer))
            current_->levelsCompleted = stage->getLevelsCompletedThisGame();
        last_.mode = current_->mode;
        last_.stage = current_->stage;
        last_.score = current_->score;
        last_.chains = current_->chains;
        last_.levelsCompleted = current_->levelsCompleted;
        last_.gameOver = layer->isGameOver();
        last_.levelPoints = layer->getScore();
    }

    // Searches depth first, testing a child before its descendants; null when the tree holds no
    // dialog.
    static QvGameFinishScreen* findDialog(eng::Node* node) {
        for (eng::Node* child : node->getChildren()) {
            if (auto* dialog = dynamic_cast<QvGameFinishScreen*>(child)) return dialog;
            if (QvGameFinishScreen* deeper = findDialog(child)) return deeper;
        }
        return nullptr;
    }

    // The order of the tests matters: game over, leaving and paused each return before the
    // autoplay is reached, so it makes no moves on a board in one of those states.
    void playGame(QvBaseGameLayer* layer) {
        if (!layer || !layer->getBoard()) return;
        // One record for each visit to the play screen: current_ is emptied only when the scene
        // changes.
        if (!current_) {
            current_ = PlayReport::Game{};
            current_->mode = layer->getMode();
            current_->stage = layer->getMode() == MODE_STAGES
                                  ? QvLevelManager::sharedLevelManager()->currentStage
                                  : -1;
            gameStart_ = played_;
        }
        record(layer);
        if (layer->isGameOver()) {
            // Done once per scene. Without sawOver_ each call would add "finish" again and restart
            // the wait, and the way back to the menu would not be reached.
            if (!sawOver_) {
                sawOver_ = true;
                screens_.push_back("finish");
                current_->result = "game over";
                wait_ = 60;  // the player reads the result
                return;
            }
            if (played_ >= moves_) return finish();
            // Back to the menu: a tap outside the dialog's buttons once it
            // takes them; without a dialog, the back key.
            if (QvGameFinishScreen* dialog = findDialog(layer)) {
                // While the areas are not active nothing is tapped, and the dialog is looked up
                // again after the pause.
                if (dialog->areAreasActive() && dialog->getUpperArea())
                    tap(centreOf(dialog->getUpperArea()));
                wait_ = kMenuPause;
                return;
            }
            ReplayEvent back;
            back.kind = ReplayEvent::Kind::BackKey;
            pending_.push_back(back);
            wait_ = kMenuPause;
            return;
        }
        if (layer->isLeaving()) return;
        if (layer->isPaused()) {
            // The pause popup: its exit button, once it has flown in.
            eng::Node* cover = layer->getChildByTag(modal::kCoverTag);
            eng::Node* container = cover ? cover->getChildByTag(modal::kContainerTag) : nullptr;
            if (!container) container = layer->getChildByTag(modal::kContainerTag);
            eng::Node* exit = container ? container->getChildByTag(modal::kExitButtonTag) : nullptr;
            // Only a pause this driver asked for is answered with the exit button; in any other
            // pause it just waits. The 90 frames run down before the tap is sent.
            if (exit && leaving_) {
                tap(centreOf(exit));
                current_->result = "left";
                wait_ = 90;
            }
            return;
        }
        if (leaving_) return;
        const long inGame = played_ - gameStart_;
        const bool endless = layer->getMode() >= MODE_WHITE && layer->getMode() <= MODE_CASUAL;
        const bool stage = layer->getMode() == MODE_STAGES;
        // Counted per game: with gameStart_ at 30, an endless game is left once played_ reaches
        // 42. Games in the remaining modes are not cut short here.
        if ((endless && inGame >= kEndlessMoves) || (stage && inGame >= kStageMoves)) {
            if (played_ >= moves_) return finish();
            // While the autoplay is busy, control falls through to its step() below, so what it
            // has begun is completed before the pause button is tapped.
            if (!autoplay_ || !autoplay_->busy()) {
                leaving_ = true;
                if (eng::Node* pause = layer->getPauseButton()) tap(centreOf(pause));
                wait_ = 40;
                return;
            }
        }
        if (played_ >= moves_ && (!autoplay_ || !autoplay_->busy())) return finish();
        // A new board needs a new autoplay, whose count starts at zero; base_ carries the moves
        // made before. With seed 7 and 25 moves played, the new one gets seed 32, and after 3 more
        // moves played_ is 28.
        if (!autoplay_ || board_ != layer->getBoard()) {
            board_ = layer->getBoard();
            autoplay_ = std::make_unique<SandboxAutoplay>(board_, 1L << 40, seed_ + played_);
            base_ = played_;
        }
        autoplay_->step();
        played_ = base_ + autoplay_->played();
    }

    void useMenu(QvMainMenu* menu) {
        if (played_ >= moves_) return finish();
        if (menu->isStartingGame() || !menu->isStartAnimationDone()) return;
        if (eng::Node* tutorial = menu->getTutorialLayer()) {
            tap(centreOf(tutorial));
            wait_ = kMenuPause;
            return;
        }
        // The counter wraps, so 6 is followed by mode 0 again. The mode then decides which of the
        // three menu screens has to be showing.
        const int mode = nextMode_ % 7;
        const bool wantEndless = mode >= MODE_WHITE && mode <= MODE_CASUAL;
        const bool wantMoves = mode >= MODE_WHITE_STEP;
        const MenuScreenState want = wantEndless ? Endless : wantMoves ? Moves : Main;
        const MenuScreenState state = menu->getScreenState();
        if (state == Sliding) return;
        const eng::Size win = eng::Director::getInstance().getWinSize();
        const float E = static_cast<float>(win.width) / 8;
        // One swipe is queued per call and the screen state is read afresh afterwards, so a screen
        // not yet reached gets another swipe. On a window 640 wide E is 80, and the finger goes
        // from 320 to 560 or to 80.
        if (state != want) {
            // A swipe across the upper screen: to the right for the endless
            // screen, to the left for the moves screen (and back).
            const bool rightward = state == Moves || (state == Main && want == Endless);
            const eng::Vec2 from{win.width * 0.5f, win.height * 0.8f};
            drag(from, {from.x + (rightward ? 3 : -3) * E, from.y}, 6);
            wait_ = kMenuPause;
            return;
        }
        if (mode == MODE_STAGES) {
            QvStageProgressBar* bar = menu->getStageBar();
            // draggedBar_ allows one drag per start of stage mode, so a selector that stops short
            // is played where it stands instead of being dragged again and again.
            if (bar && bar->getSelectedStage() < bar->getMaxStage() && !draggedBar_) {
                draggedBar_ = true;
                const eng::Vec2 at = bar->getSelectorContainer()->getParent()->convertToWorldSpace(
                    {bar->selectorX(bar->getSelectedIndex()), 0});
                const int units = bar->getMaxStage() - bar->getSelectedStage();
                // With stage 2 selected, 5 the highest and units 40 wide, step is 61 and the drag
                // covers 183 in 30 moves.
                const float step = std::trunc(bar->getUnitWidth() * 1.5f) + 1;
                drag(at, {at.x + step * units, at.y}, 10 * units);
                wait_ = kMenuPause;
                return;
            }
            if (menu->getPlayButton()) tap(centreOf(menu->getPlayButton()));
        } else if (eng::ControlButton* button = menu->getModeButton(mode)) {
            tap(centreOf(button));
        }
        // Reached even when no button was found to tap, so a mode without one is passed over and
        // the menu does not get stuck on it.
        draggedBar_ = false;
        ++nextMode_;
        wait_ = kMenuPause;
    }

    void finish() {
        if (done_) return;
        done_ = true;
        eng::log("autoplay: %ld moves played in %zu games", played_,
                 games_.size() + (current_ ? 1 : 0));
        eng::Director::getInstance().end();
    }

    long moves_;
    long seed_;
    // played_ runs over all games; base_ is its value when the current autoplay was made,
    // gameStart_ its value when the current game began.
    long played_ = 0, base_ = 0, gameStart_ = 0;
    // Only compared with the running scene, never followed.
    eng::Scene* scene_ = nullptr;
    std::deque<ReplayEvent> pending_;
    int wait_ = 0;
    int nextMode_ = 0;
    bool draggedBar_ = false;
    bool leaving_ = false;
    bool sawOver_ = false;
    bool done_ = false;
    std::unique_ptr<SandboxAutoplay> autoplay_;
    QvGame* board_ = nullptr;
    std::optional<PlayReport::Game> current_;
    std::vector<PlayReport::Game> games_;
    std::vector<std::string> screens_;
    PlayReport last_;
};

std::unique_ptr<LaunchDriver>& launchDriver() {
    static std::unique_ptr<LaunchDriver> driver;
    return driver;
}

}  // namespace

bool startLaunchAutoplay(const DesktopOptions& options) {
    launchDriver() = std::make_unique<LaunchDriver>(options.autoplay, options.seed.value_or(0));
    LaunchDriver* driver = launchDriver().get();
    // The scheduler and the report source both keep the bare pointer, so the driver has to stay in
    // its holder for as long as either may call it.
    eng::Director::getInstance().getScheduler()->scheduleUpdate(
        driver, 0, false, [driver](float) { driver->step(); });
    setPlayReportSource([driver](PlayReport& r) { driver->fill(r); });
    return true;
}
