// Play without a finger: the keyboard's and a gamepad's chains reach the
// board as touches at cell centres through the touch dispatcher, so a chain
// made with them gives exactly the records the same chain made with a finger
// gives. Keys go in through SDL's event queue, the gamepad is SDL's virtual
// joystick, both come out of the desktop loop's pump.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "BoardText.h"
#include "QvBoardCursor.h"
#include "QvGame.h"
#include "QvGameLogic.h"
#include "SandboxWindowFixture.h"
#include "SdlTestEvents.h"
#include "scene/Layer.h"

using namespace eng;

namespace {

// Shape 0 runs (1,1) (2,2) (3,2) (2,3) (3,4); no other cell is of shape 0.
const std::vector<std::string> kBoard = {
    "1231231",  // row 6
    "2312312",  //
    "3120123",  // row 4
    "1203231",  //
    "2300312",  // row 2
    "3012123",  //
    "1231231",  // row 0
};
// The finger's road over it: on (1,1), a diagonal, along, back (the chain
// gives its last cell back), up, a diagonal, lift. No three in a line, so no
// boost is made and every board starts alike.
const std::vector<std::pair<int, int>> kRoad = {{1, 1}, {2, 2}, {3, 2}, {2, 2}, {2, 3}, {3, 4}};

struct TouchEvent {
    int frame;
    char phase;  // 'b', 'm', 'e', 'c'
    int id;
    Vec2 at;
};

// Hears every touch before the play screen does and passes it on.
class TouchRecorder : public Layer {
public:
    CREATE_FUNC(TouchRecorder)
    bool init() override {
        if (!Layer::init()) return false;
        setTouchPriority(-1000);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch* t) override {
        add('b', t);
        return true;
    }
    void onTouchMoved(Touch* t) override { add('m', t); }
    void onTouchEnded(Touch* t) override { add('e', t); }
    void onTouchCancelled(Touch* t) override { add('c', t); }
    void add(char phase, Touch* t) {
        events.push_back({*frame, phase, t->getID(), t->getLocation()});
    }

    const int* frame = nullptr;
    std::vector<TouchEvent> events;
};

class BoardCursorTest : public qvtest::SandboxWindowFixture {
protected:
    void TearDown() override {
        pad.close();
        qvtest::SandboxWindowFixture::TearDown();
    }

    // The board above, fresh, settled, watched by a new recorder; frames count from 0.
    void startDrawnBoard() {
        QvGameSettings* s = layer->loadLevel();
        ASSERT_TRUE(s);
        for (auto& column : s->level_map) {
            for (ElementData*& record : column) {
                if (record) record->release();
                record = nullptr;
            }
        }
        boardtest::fillBoardFromText(*s, kBoard);
        layer->getGame()->start(std::move(*s), true);
        s->release();
        frames(120);
        if (recorder) recorder->removeFromParent();
        recorder = TouchRecorder::create();
        recorder->frame = &frame;
        Director::getInstance().getRunningScene()->addChild(recorder);
        frame = 0;
        step(1);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            frames(1);
        }
    }
    Vec2 centre(std::pair<int, int> cell) const {
        const QvGame* game = layer->getGame();
        const float e = static_cast<float>(game->getElementSize());
        return game->convertToWorldSpace({e * (cell.first + 0.5f), e * (cell.second + 0.5f)});
    }
    QvBoardCursor* cursor() const { return layer->getCursor(); }
    void expectCursorAt(std::pair<int, int> cell) {
        EXPECT_EQ(cursor()->getColumn(), cell.first);
        EXPECT_EQ(cursor()->getRow(), cell.second);
    }

    // What a player's device did, as touches: one press on the road's first
    // cell, a move onto each further cell, the lift on the last, at the cells'
    // centres, all by the cursor's finger.
    void expectTheRoadWasTouched() {
        std::vector<TouchEvent> seen;
        for (const TouchEvent& t : recorder->events) seen.push_back(t);
        ASSERT_EQ(seen.size(), kRoad.size() + 1);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            const char want = i == 0 ? 'b' : i == kRoad.size() ? 'e' : 'm';
            EXPECT_EQ(seen[i].phase, want);
            EXPECT_EQ(seen[i].id, QvBoardCursor::kFinger);
            const Vec2 at = centre(kRoad[std::min(i, kRoad.size() - 1)]);
            EXPECT_NEAR(seen[i].at.x, at.x, 1e-3);
            EXPECT_NEAR(seen[i].at.y, at.y, 1e-3);
        }
    }

    // The same road with a finger, on a fresh board, each touch on the frame
    // the device made it: the records the sandbox wrote for it.
    std::vector<std::string> fingerChain(
        std::vector<TouchEvent> device) {  // a copy: the recorder goes
        const std::size_t before = chainLines().size();
        startDrawnBoard();
        auto& touches = TouchDispatcher::getInstance();
        std::size_t next = 0, cell = 0;
        const int last = device.back().frame + 60;
        while (frame < last) {
            // A device's touch happens in the loop's pump at the start of a
            // frame; the finger's goes in just before that frame.
            while (next < device.size() && device[next].frame == frame + 1) {
                const char phase = device[next++].phase;
                if (phase == 'b') touches.beginTouch(0, centre(kRoad[cell]));
                if (phase == 'm') touches.moveTouch(0, centre(kRoad[++cell]));
                if (phase == 'e') touches.endTouch(0, centre(kRoad[cell]));
            }
            step(1);
        }
        EXPECT_EQ(next, device.size());
        std::vector<std::string> lines = chainLines();
        return {lines.begin() + static_cast<long>(before), lines.end()};
    }

    // A gamepad on SDL's virtual joystick, opened by the loop.
    void attachPad() {
        ASSERT_TRUE(pad.attach()) << SDL_GetError();
        step(1);
    }
    void padButton(SDL_GameControllerButton b) {
        pad.button(b, true);
        step(1);
        pad.button(b, false);
        step(1);
    }
    // The left stick pushed fully (x right, y down as the stick counts) and let go.
    void flick(int x, int y) {
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y * 32767));
        step(1);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        step(1);
    }

    TouchRecorder* recorder = nullptr;
    int frame = 0;
    qvtest::VirtualPad pad;
};

}  // namespace

TEST_F(BoardCursorTest, AKeyboardChainGivesTheRecordsOfTheSameChainByFinger) {
    QV_SKIP_WITHOUT_GL(openSandbox());
    startDrawnBoard();
    ASSERT_TRUE(cursor());
    EXPECT_FALSE(cursor()->isVisible());  // until a key is used

    tapKey(SDLK_z);  // from the board's middle (3,3) down-left, twice
    step(1);
    tapKey(SDLK_z);
    step(1);
    EXPECT_TRUE(cursor()->isVisible());
    expectCursorAt({1, 1});
    tapKey(SDLK_SPACE);
    step(1);
    EXPECT_TRUE(cursor()->isHolding());
    // Two arrows at once: one diagonal step, at once.
    pushKey(SDLK_UP, true);
    pushKey(SDLK_RIGHT, true);
    step(1);
    expectCursorAt({2, 2});
    pushKey(SDLK_UP, false);
    pushKey(SDLK_RIGHT, false);
    step(1);
    // One arrow: a step once no second one came with it.
    for (SDL_Keycode k : {SDLK_RIGHT, SDLK_LEFT, SDLK_UP}) {
        tapKey(k);
        step(QvBoardCursor::kChordFrames + 1);
    }
    expectCursorAt({2, 3});
    tapKey(SDLK_e);  // up-right
    step(1);
    tapKey(SDLK_SPACE);
    step(1);
    EXPECT_FALSE(cursor()->isHolding());
    step(60);

    expectTheRoadWasTouched();
    const std::vector<std::string> keyboard = chainLines();
    ASSERT_EQ(keyboard.size(), 1u);
    EXPECT_NE(keyboard[0].find(": 4 records: (1,1) shape 0"), std::string::npos) << keyboard[0];
    EXPECT_NE(keyboard[0].find("(2,2) shape 0 colour"), std::string::npos) << keyboard[0];
    EXPECT_EQ(keyboard[0].find("(3,2)"), std::string::npos) << keyboard[0];  // taken back

    EXPECT_EQ(fingerChain(recorder->events), keyboard);
}

TEST_F(BoardCursorTest, AGamepadChainGivesTheRecordsOfTheSameChainByFinger) {
    QV_SKIP_WITHOUT_GL(openSandbox());
    startDrawnBoard();
    attachPad();
    ASSERT_TRUE(cursor());

    flick(-1, 1);  // the stick down-left, twice
    flick(-1, 1);
    expectCursorAt({1, 1});
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(cursor()->isHolding());
    flick(1, -1);  // up-right
    expectCursorAt({2, 2});
    for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                   SDL_CONTROLLER_BUTTON_DPAD_UP}) {
        padButton(b);
        step(QvBoardCursor::kChordFrames);
    }
    flick(1, -1);
    expectCursorAt({3, 4});
    padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(cursor()->isHolding());
    step(60);

    expectTheRoadWasTouched();
    const std::vector<std::string> pad = chainLines();
    ASSERT_EQ(pad.size(), 1u);
    EXPECT_EQ(fingerChain(recorder->events), pad);
}

TEST_F(BoardCursorTest, CancellingTakesTheChainBackAndRemovesNothing) {
    QV_SKIP_WITHOUT_GL(openSandbox());
    startDrawnBoard();
    attachPad();
    const QvGameLogic* logic = layer->getGame()->getLogic();

    // Escape: the three cells (1,1) (2,2) (2,3) are taken back one by one,
    // as a finger would, and the lift on the first removes nothing.
    tapKey(SDLK_z);
    step(1);
    tapKey(SDLK_z);
    step(1);
    tapKey(SDLK_SPACE);
    step(1);
    tapKey(SDLK_e);
    step(1);
    tapKey(SDLK_UP);
    step(QvBoardCursor::kChordFrames + 1);
    ASSERT_EQ(logic->getSelection().size(), 3u);
    tapKey(SDLK_ESCAPE);
    step(30);
    EXPECT_FALSE(cursor()->isHolding());
    expectCursorAt({1, 1});
    EXPECT_EQ(TouchDispatcher::getInstance().activeTouchCount(), 0u);
    EXPECT_TRUE(chainLines().empty());
    std::vector<char> phases;
    for (const TouchEvent& t : recorder->events) phases.push_back(t.phase);
    EXPECT_EQ(phases, (std::vector<char>{'b', 'm', 'm', 'm', 'm', 'e'}));

    // B on the gamepad does the same.
    padButton(SDL_CONTROLLER_BUTTON_A);
    flick(1, -1);
    flick(0, -1);  // up: a step once the chord's frames have passed
    step(QvBoardCursor::kChordFrames);
    ASSERT_EQ(logic->getSelection().size(), 3u);
    padButton(SDL_CONTROLLER_BUTTON_B);
    step(30);
    EXPECT_FALSE(cursor()->isHolding());
    EXPECT_TRUE(chainLines().empty());

    // A mouse press hides the cursor; a key shows it again.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 10;
    SDL_PushEvent(&down);
    step(1);
    EXPECT_FALSE(cursor()->isVisible());
    tapKey(SDLK_q);
    step(1);
    EXPECT_TRUE(cursor()->isVisible());
}

TEST_F(BoardCursorTest, AHeldArrowKeepsStepping) {
    QV_SKIP_WITHOUT_GL(openSandbox());
    startDrawnBoard();
    pushKey(SDLK_LEFT, true);
    step(QvBoardCursor::kChordFrames);
    expectCursorAt({2, 3});
    // The first repeat after the delay, the next ones at the interval; the board's edge stops it.
    step(static_cast<int>(QvBoardCursor::kRepeatDelay * 60) + 1);
    expectCursorAt({1, 3});
    step(static_cast<int>(QvBoardCursor::kRepeatInterval * 60) + 1);
    expectCursorAt({0, 3});
    step(60);
    expectCursorAt({0, 3});
    pushKey(SDLK_LEFT, false);
    // With Shift the arrows are the tilt again, not the cursor.
    pushKey(SDLK_RIGHT, true, KMOD_LSHIFT);
    step(QvBoardCursor::kChordFrames + 1);
    pushKey(SDLK_RIGHT, false, KMOD_LSHIFT);
    expectCursorAt({0, 3});
}
