#pragma once
// Keyboard and gamepad play on the board: SDL's keys and game-controller
// events become the board cursor's steps and presses (QvBoardCursor), which
// reach the board as a finger's touches.
//
//   arrows, the pad      move the cursor (two at once: a diagonal)
//   Q E Z C              a diagonal step: up-left, up-right, down-left, down-right
//   the left stick       moves it in eight directions
//   Space, A             start a chain on the cursor's cell / lift it
//   Escape, B            drop the chain held (without one: the back key)
//   Shift + arrows       the tilt, as the arrows are without a cursor
//
// A play screen's board gets its cursor the first time the keys are used
// on it. While a popup is open over the board (the pause popup, the
// game-over dialog) the keys are the popup's: they move the focus of its
// buttons (DesktopFocusInput), as they do on every screen without a board.
#include <SDL.h>

#include <map>

#include "DesktopFocusInput.h"

class QvBoardCursor;

class DesktopBoardInput {
public:
    // The stick counts as pushed beyond this share of its travel.
    static constexpr float kStickThreshold = 0.5f;

    DesktopBoardInput();
    ~DesktopBoardInput();
    DesktopBoardInput(const DesktopBoardInput&) = delete;
    DesktopBoardInput& operator=(const DesktopBoardInput&) = delete;

    // True when the event was taken (nothing else should act on it).
    bool handleEvent(const SDL_Event& event);
    int openControllers() const { return static_cast<int>(controllers_.size()); }

    // The cursor that has the keys now: the running board's (put there if
    // it has none yet), null without a board or while a popup is open.
    static QvBoardCursor* playCursor();

private:
    bool key(const SDL_KeyboardEvent& key, bool down);
    bool button(Uint8 button, bool down);
    void stick(SDL_JoystickID which, Uint8 axis, Sint16 value);

    DesktopFocusInput focus_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    struct Stick {
        int x = 0, y = 0;  // -1, 0, 1 on each axis (y up)
        float rawX = 0, rawY = 0;
    };
    std::map<SDL_JoystickID, Stick> sticks_;
};
