#pragma once
// Which way an arrow key or a gamepad's pad button points, for a direction
// type whose first four values are left, right, up and down, in that order
// (the board cursor's and the focus ring's both are).
#include <SDL.h>

namespace desktopArrows {

// 0 left, 1 right, 2 up, 3 down; -1 for any other key or button.
inline int keyWay(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT:
            return 0;
        case SDLK_RIGHT:
            return 1;
        case SDLK_UP:
            return 2;
        case SDLK_DOWN:
            return 3;
        default:
            return -1;
    }
}

inline int padWay(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return 0;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return 2;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return 3;
        default:
            return -1;
    }
}

template <typename Dir>
bool arrow(SDL_Keycode k, Dir& d) {
    const int way = keyWay(k);
    if (way < 0) return false;
    d = static_cast<Dir>(way);
    return true;
}

template <typename Dir>
bool pad(Uint8 b, Dir& d) {
    const int way = padWay(b);
    if (way < 0) return false;
    d = static_cast<Dir>(way);
    return true;
}

}  // namespace desktopArrows
