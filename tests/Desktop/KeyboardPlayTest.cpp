// The whole game without a mouse: keys and a gamepad go in through SDL's own
// event queue (the gamepad is SDL's virtual joystick) into a real window on
// SDL's off-screen driver, and come out of the desktop loop's pump as focus
// moves and presses on every screen and as the board cursor's chains. Every
// press reaches the game as a tap through the desktop's input door, so the
// recording of the run holds taps, never keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DesktopInput.h"
#include "DesktopLoop.h"
#include "ModalTags.h"
#include "QvAppDelegate.h"
#include "QvBaseGameLayer.h"
#include "QvBoardCursor.h"
#include "QvCredits.h"
#include "QvGame.h"
#include "QvGameFinishScreen.h"
#include "QvGameLogic.h"
#include "QvGameScene.h"
#include "QvLevelManager.h"
#include "QvMainMenu.h"
#include "QvOverlayPage.h"
#include "QvStepGameLayer.h"
#include "SandboxAutoplay.h"
#include "SdlTestEvents.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Director.h"
#include "input/TouchDispatcher.h"
#include "services/Application.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"
#include "ui/FocusModel.h"

using namespace eng;

namespace {

QvMainMenu* menu() {
    return dynamic_cast<QvMainMenu*>(Director::getInstance().getRunningScene());
}

QvBaseGameLayer* playLayer() {
    auto* scene = dynamic_cast<QvGameScene*>(Director::getInstance().getRunningScene());
    return scene ? scene->getGameLayer() : nullptr;
}

bool inside(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// Ready for the next chain: nothing moving, nothing being removed.
bool settled(const QvGame* game) {
    const QvGameLogic* logic = game ? game->getLogic() : nullptr;
    if (!logic || logic->locked || logic->deadCount != QvGameLogic::kDeadCountIdle) return false;
    for (int c = 0; c < logic->columns; ++c) {
        for (int r = 0; r < logic->rows; ++r) {
            const QvBoardElement* e = logic->elementAt(c, r);
            const auto* node = dynamic_cast<const Node*>(e);
            if (e && (e->isDead() || (node && node->getNumberOfRunningActions() > 0))) return false;
        }
    }
    return true;
}

class KeyboardPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // The off-screen window never has the keyboard focus, and SDL holds
        // back a gamepad's events from a window without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        quiet_ = setLogSink([this](const std::string& line) { log.push_back(line); });
        UserDefault::setFilePath(data.file("settings.json"));
        UserDefault::purgeSharedUserDefault();
        // A player who has been here before: the menu, not the first game's tutorial.
        auto& store = UserDefault::getInstance();
        store.setIntegerForKey("IS_FIRST_START", 0);
        store.setBoolForKey("showed_tutorial_in_menu", true);
        store.flush();
        AudioEngine::getInstance().useNullBackend();  // what is heard is not in question here
        seedRandom48(26);                             // the same boards every run
        DesktopInput::get().reset();
        DesktopInput::get().setRecorder([this](const ReplayEvent& e) { recorded.push_back(e); });
    }
    void TearDown() override {
        pad.close();
        TouchDispatcher::getInstance().cancelAllTouches();
        DesktopInput::get().reset();
        Director::getInstance().reset();
        loop.reset();
        Application::getInstance().setDelegate(nullptr);
        UserDefault::setFilePath("");
        UserDefault::purgeSharedUserDefault();
        setLogSink(std::move(quiet_));
    }

    // The game from its launch in a 720 x 1280 window, up to the menu at rest.
    bool launch() {
        DesktopOptions o;
        o.scale = 1;
        loop = std::make_unique<DesktopLoop>(o);
        if (!loop->open()) return false;
        Application::getInstance().setDelegate(&game);
        if (!game.applicationDidFinishLaunching()) return false;
        return waitFor([] { return menu() && menu()->isStartAnimationDone(); }, 600);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().mainLoop(1.0f / 60);
    }
    bool waitFor(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        return done();
    }
    void pushKey(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
        qvtest::pushKey(SDL_GL_GetCurrentWindow(), key, down, mod);
    }
    // Down and up within a frame, then `after` frames.
    void tapKey(SDL_Keycode key, int after = 1, Uint16 mod = KMOD_NONE) {
        pushKey(key, true, mod);
        pushKey(key, false, mod);
        frames(after);
    }
    static Node* focused() { return FocusModel::getInstance().focused(); }

    // The cursor onto `cell`: a diagonal key while both the column and the
    // row are off, else an arrow (which steps once its chord time is over).
    bool walkCursorTo(std::pair<int, int> cell) {
        for (int guard = 0; guard < 40; ++guard) {
            QvBoardCursor* cursor = QvBoardCursor::current();
            if (!cursor) return false;
            const int dc = (cell.first > cursor->getColumn()) - (cell.first < cursor->getColumn());
            const int dr = (cell.second > cursor->getRow()) - (cell.second < cursor->getRow());
            if (dc == 0 && dr == 0) return true;
            if (dc != 0 && dr != 0) {
                tapKey(dr > 0 ? (dc < 0 ? SDLK_q : SDLK_e) : (dc < 0 ? SDLK_z : SDLK_c));
            } else {
                tapKey(dc > 0   ? SDLK_RIGHT
                       : dc < 0 ? SDLK_LEFT
                       : dr > 0 ? SDLK_UP
                                : SDLK_DOWN,
                       QvBoardCursor::kChordFrames + 1);
            }
        }
        return false;
    }
    bool playChainWithKeys(const std::vector<std::pair<int, int>>& chain) {
        if (!walkCursorTo(chain.front())) return false;
        tapKey(SDLK_SPACE);
        for (std::size_t i = 1; i < chain.size(); ++i)
            if (!walkCursorTo(chain[i])) return false;
        tapKey(SDLK_SPACE);
        return true;
    }

    int pressesOf(int finger) const {
        int n = 0;
        for (const ReplayEvent& e : recorded)
            if (e.kind == ReplayEvent::Kind::TouchBegan && e.finger == finger) ++n;
        return n;
    }
    int recordedOf(ReplayEvent::Kind kind) const {
        int n = 0;
        for (const ReplayEvent& e : recorded)
            if (e.kind == kind) ++n;
        return n;
    }

    qvtest::TempDir data;
    std::unique_ptr<DesktopLoop> loop;
    QvAppDelegate game;
    std::vector<std::string> log;
    std::vector<ReplayEvent> recorded;
    qvtest::VirtualPad pad;

private:
    LogSink quiet_;
};

TEST_F(KeyboardPlay, AGameFromLaunchToTheGameOverDialogAndBackToTheMenu) {
    QV_SKIP_WITHOUT_GL(launch());
    QvMainMenu* m = menu();
    // The first key shows the ring on the play button; the next one moves it.
    tapKey(SDLK_RIGHT);
    EXPECT_TRUE(FocusModel::getInstance().isShown());
    EXPECT_EQ(focused(), m->getPlayButton());
    tapKey(SDLK_RIGHT);
    EXPECT_EQ(focused(), m->getMovesButton());
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(waitFor([&] { return m->getScreenState() == Moves; }, 120));
    // The screen slid in under the focus: it rests on the middle mode button.
    frames(2);
    EXPECT_EQ(focused(), m->getModeButton(MODE_WHITE_STEP));
    tapKey(SDLK_SPACE);  // Space presses as Enter does, off the board
    ASSERT_TRUE(waitFor([] { return playLayer() && playLayer()->getBoard(); }, 240));

    QvBaseGameLayer* layer = playLayer();
    EXPECT_EQ(layer->getMode(), MODE_WHITE_STEP);
    ASSERT_TRUE(waitFor([&] { return settled(layer->getBoard()); }, 600));
    tapKey(SDLK_LEFT, QvBoardCursor::kChordFrames + 1);  // the cursor comes
    ASSERT_TRUE(QvBoardCursor::current());

    int chains = 0;
    for (long start = 0; chains < 40 && !layer->isGameOver(); start += 7) {
        ASSERT_TRUE(
            waitFor([&] { return layer->isGameOver() || settled(layer->getBoard()); }, 900));
        if (layer->isGameOver()) break;
        if (chains == 3) {
            // Escape pauses, as the back key does; the popup has the keys then.
            tapKey(SDLK_ESCAPE, 45);
            ASSERT_TRUE(layer->isPaused());
            Node* cover = layer->getChildByTag(modal::kCoverTag);
            ASSERT_TRUE(cover);
            Node* container = cover->getChildByTag(modal::kContainerTag);
            EXPECT_EQ(focused(), container->getChildByTag(modal::kResumeButtonTag));
            tapKey(SDLK_DOWN);
            EXPECT_EQ(focused(), container->getChildByTag(modal::kExitButtonTag));
            tapKey(SDLK_UP);
            tapKey(SDLK_RETURN, 60);
            EXPECT_FALSE(layer->isPaused());
            ASSERT_FALSE(layer->isLeaving());
        }
        // A board without a chain is the game's to shuffle.
        std::vector<std::pair<int, int>> chain;
        waitFor(
            [&] {
                chain = settled(layer->getBoard())
                            ? SandboxAutoplay::findChain(layer->getBoard(), 4, start)
                            : std::vector<std::pair<int, int>>{};
                return !chain.empty() || layer->isGameOver();
            },
            600);
        if (layer->isGameOver()) break;
        ASSERT_FALSE(chain.empty()) << "after " << chains << " chains";
        ASSERT_TRUE(playChainWithKeys(chain)) << "chain " << chains;
        ++chains;
    }
    ASSERT_TRUE(layer->isGameOver()) << chains << " chains";
    EXPECT_EQ(layer->getChainsScored(), 20);

    // The dialog keeps the keys; once it takes taps, Enter leads to the menu.
    auto* dialog = dynamic_cast<QvGameFinishScreen*>(layer->getFinishScreen());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitFor([&] { return dialog->areAreasActive(); }, 120));
    EXPECT_TRUE(inside(focused(), dialog));
    EXPECT_EQ(focused(), dialog->getUpperArea());
    tapKey(SDLK_RETURN);
    ASSERT_TRUE(waitFor([] { return menu() != nullptr; }, 240));

    // What a replay needs was recorded as touches: the cursor's chains and
    // the focus's taps (two on the menu, one on the popup, one on the dialog).
    EXPECT_EQ(pressesOf(FocusModel::kFinger), 4);
    EXPECT_GE(pressesOf(QvBoardCursor::kFinger), 20);
    EXPECT_EQ(recordedOf(ReplayEvent::Kind::BackKey), 1);
}

TEST_F(KeyboardPlay, FocusMovesAndPressesOnTheMenuItsSettingsAndTheCredits) {
    // Enough points for a few stages: the stage bar has a choice to offer.
    QvLevelManager::sharedLevelManager()->addGetTotalPoints(60000);
    QV_SKIP_WITHOUT_GL(launch());
    QvMainMenu* m = menu();
    QvStageProgressBar* bar = m->getStageBar();
    ASSERT_GT(bar->getMaxStage(), 1);
    tapKey(SDLK_DOWN);
    EXPECT_EQ(focused(), m->getPlayButton());
    tapKey(SDLK_DOWN);
    ASSERT_EQ(focused(), bar);
    const int stage = bar->getSelectedStage();
    tapKey(stage > 0 ? SDLK_LEFT : SDLK_RIGHT);
    EXPECT_EQ(bar->getSelectedStage(), stage > 0 ? stage - 1 : stage + 1);
    EXPECT_EQ(focused(), bar);

    // Down to the bottom panel, then along it to the gear.
    tapKey(SDLK_DOWN);
    for (int i = 0; i < 4 && focused() != m->getSettingsButton()->getGear(); ++i)
        tapKey(SDLK_RIGHT);
    ASSERT_EQ(focused(), m->getSettingsButton()->getGear());
    tapKey(SDLK_RETURN, 30);
    ASSERT_TRUE(m->getSettingsButton()->isOpen());
    // The items that unfolded take the focus like any button: found, not listed.
    for (int i = 0; i < 6 && focused() != m->getSoundButton(); ++i) tapKey(SDLK_LEFT);
    ASSERT_EQ(focused(), m->getSoundButton());
    ASSERT_TRUE(m->isSoundOn());
    tapKey(SDLK_RETURN);
    EXPECT_FALSE(m->isSoundOn());

    // The credits keep the focus among their own buttons ...
    for (int i = 0; i < 6 && focused() != m->getInfoButton(); ++i) tapKey(SDLK_LEFT);
    ASSERT_EQ(focused(), m->getInfoButton());
    tapKey(SDLK_RETURN, 10);
    Layer* credits = m->getOpenCredits();
    ASSERT_TRUE(credits);
    std::vector<Node*> seen;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(inside(focused(), credits));
        seen.push_back(focused());
        tapKey(SDLK_TAB, 1, i % 2 ? KMOD_LSHIFT : KMOD_NONE);
        tapKey(SDLK_TAB);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 2);
    // ... and the back key closing them gives the focus back to the info button.
    tapKey(SDLK_ESCAPE, 2);
    EXPECT_FALSE(m->getOpenCredits());
    EXPECT_EQ(focused(), m->getInfoButton());
    // A mouse press hides the ring; the next key shows it where it was.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&down);
    frames(1);
    EXPECT_FALSE(FocusModel::getInstance().isShown());
    tapKey(SDLK_LEFT);
    EXPECT_TRUE(FocusModel::getInstance().isShown());
    EXPECT_EQ(focused(), m->getInfoButton());

    // The settings folded again, the achievements button comes back; the
    // page it opens has no buttons: Enter is a tap on it, which closes it.
    for (int i = 0; i < 6 && focused() != m->getSettingsButton()->getGear(); ++i)
        tapKey(SDLK_RIGHT);
    tapKey(SDLK_RETURN, 30);
    ASSERT_FALSE(m->getSettingsButton()->isOpen());
    for (int i = 0; i < 6 && focused() != m->getAchievementsButton(); ++i) tapKey(SDLK_LEFT);
    ASSERT_EQ(focused(), m->getAchievementsButton());
    tapKey(SDLK_RETURN, 2);
    ASSERT_TRUE(QvOverlayPage::openPage());
    EXPECT_EQ(focused(), nullptr);
    tapKey(SDLK_RETURN, 2);
    EXPECT_FALSE(QvOverlayPage::openPage());
    EXPECT_EQ(focused(), m->getAchievementsButton());
}

TEST_F(KeyboardPlay, AGamepadMovesThePressesAndItsBackButtonIsRecorded) {
    QV_SKIP_WITHOUT_GL(launch());
    ASSERT_TRUE(pad.attach()) << SDL_GetError();
    frames(1);
    auto button = [&](SDL_GameControllerButton b) {
        pad.button(b, true);
        frames(1);
        pad.button(b, false);
        frames(1);
    };
    QvMainMenu* m = menu();
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // shows the ring
    EXPECT_EQ(focused(), m->getPlayButton());
    // The stick moves the focus once a push.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    frames(3);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(1);
    EXPECT_EQ(focused(), m->getEndlessButton());
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);  // Tab: the next in reading order
    EXPECT_NE(focused(), m->getPlayButton());
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(focused(), m->getPlayButton());
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(waitFor([&] { return m->getScreenState() == Endless; }, 120));
    EXPECT_EQ(pressesOf(FocusModel::kFinger), 1);

    // B is the back key, through the door a recording listens at: on the
    // menu it quits.
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(recordedOf(ReplayEvent::Kind::BackKey), 1);
    EXPECT_TRUE(Director::getInstance().isEnding());
}

}  // namespace
