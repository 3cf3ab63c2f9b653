#pragma once
// A cursor on the board for players without a finger or a mouse: a keyboard's
// arrows or a gamepad's pad move it from cell to cell, a press starts a chain
// on its cell, moving on extends or shortens the chain, a second press lifts
// it, and a cancel walks the chain back to its first cell before lifting, so
// nothing is removed. Everything reaches the board as a finger's touches at
// cell centres through the touch dispatcher: the play screen and the rules
// see no difference from a finger, and whatever records touches records these.
//
// The host of a board view adds it with attachTo(game); it lives in the board
// node, so it moves and turns with the board. It shows itself once it is used
// and hides when another finger (the mouse) touches the screen.
#include <functional>

#include "base/Geometry.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"

class QvGame;

namespace eng {
class DrawNode;
}

class QvBoardCursor : public eng::Layer {
public:
    enum Direction { DIR_LEFT = 0, DIR_RIGHT, DIR_UP, DIR_DOWN };

    // The touch id of the cursor's finger (the mouse is finger 0).
    static constexpr int kFinger = 9;
    // Above the elements (100) and the bursts (200).
    static constexpr int kZOrder = 300;
    // A second direction pressed within this many frames of the first makes
    // one diagonal step of the two.
    static constexpr int kChordFrames = 4;
    // A direction held steps again after the first delay, then at the interval.
    static constexpr float kRepeatDelay = 0.35f;
    static constexpr float kRepeatInterval = 0.12f;

    // Where the cursor's finger goes: straight to the touch dispatcher, unless
    // the platform routes it through its own input first (the desktop records
    // it there, so a game played with the keys replays like one played by hand).
    using FingerPhase = eng::TouchDispatcher::Phase;
    using FingerSink = std::function<void(FingerPhase phase, eng::Vec2 at)>;
    static void setFingerSink(FingerSink sink);

    // Its tag in the board node.
    static constexpr int kTag = 0x51CC;

    // A cursor in `game`'s board node, on the board's middle cell; the one
    // already there when there is one.
    static QvBoardCursor* attachTo(QvGame* game);
    // The cursor of the running screen (the last one to enter), or null.
    static QvBoardCursor* current();
    ~QvBoardCursor() override;

    // The keys and the pad press and release directions; a stick pushed into
    // a diagonal presses two at once.
    void pressDirection(Direction direction);
    void releaseDirection(Direction direction);
    // One step at once, as the diagonal keys give: dc, dr in -1 ... 1.
    void step(int dc, int dr);
    // Starts a chain on the cursor's cell, or lifts the chain held.
    void press();
    // Drops the chain held without removing it; false when none was held.
    bool cancel();

    bool isHolding() const { return holding_; }
    int getColumn() const { return column_; }
    int getRow() const { return row_; }
    // The centre of the cursor's cell on the screen.
    eng::Vec2 screenCentre() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch) override;

private:
    explicit QvBoardCursor(QvGame* game) : game_(game) {}
    static void sendFinger(FingerPhase phase, eng::Vec2 at);
    bool init() override;
    // Keeps the cell on the board (its size may change with a new board) and
    // redraws the frame; false when there is no board to be on.
    bool placeOnBoard();
    void redraw();
    void show();
    void syncHolding();
    // The held directions as a step, with `extra` added on its free axis.
    void stepHeld(int extraDc, int extraDr);

    QvGame* game_;
    eng::DrawNode* frame_ = nullptr;
    int column_ = -1, row_ = -1;
    bool holding_ = false;
    bool held_[4] = {false, false, false, false};
    int chordFrames_ = 0;  // frames left for a second direction; 0: none pending
    int pendingDc_ = 0, pendingDr_ = 0;
    float repeatIn_ = 0;
};
