#pragma once
// Keyboard and gamepad play on every screen: SDL's keys and game-controller
// buttons move the focus of the running screen's widgets (eng::FocusModel)
// and press them, as a finger's tap at the widget's centre through the same
// door as the mouse (recorded with the game, replayed like a tap).
//
//   arrows, the pad, the left stick   the focus to the nearest widget that way
//                                     (on the stage bar left and right pick
//                                     the stage)
//   Tab / Shift+Tab, RB / LB          the next / previous widget, in reading order
//   Enter, Space, A                   press the focused widget
//   Escape, B, Start                  the back key
//
// On a play screen the board's cursor keeps the arrows, Space, Q E Z C, A
// and B while no popup is open (DesktopBoardInput); Tab (or the shoulders)
// then puts the focus on the screen's own buttons (hint, shuffle, pause) and
// Enter or the pad's X presses them. Escape, B or Start opens the pause
// popup, as the back key does.
#include <SDL.h>

#include <map>

class DesktopFocusInput {
public:
    // The stick moves the focus once each time it is pushed past this share
    // of its travel.
    static constexpr float kStickThreshold = 0.5f;

    DesktopFocusInput();
    ~DesktopFocusInput();
    DesktopFocusInput(const DesktopFocusInput&) = delete;
    DesktopFocusInput& operator=(const DesktopFocusInput&) = delete;

    // True when the event was taken (nothing else should act on it). `board`
    // says whether a board's cursor has the keys now.
    bool handleEvent(const SDL_Event& event, bool board);

    // The back key through the desktop's input door, so a recording has it.
    static void backKey();

private:
    bool key(const SDL_KeyboardEvent& key, bool down, bool board);
    bool button(Uint8 button, bool down, bool board);
    void stick(SDL_JoystickID which, Uint8 axis, Sint16 value);

    struct Stick {
        float x = 0, y = 0;  // y up
        bool pushed = false;
    };
    std::map<SDL_JoystickID, Stick> sticks_;
    // The key or button whose press is held, to lift it on its release.
    int pressedBy_ = 0;
};
