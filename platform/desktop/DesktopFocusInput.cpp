#include "DesktopFocusInput.h"

#include <cmath>

#include "DesktopArrows.h"
#include "DesktopInput.h"
#include "ui/FocusModel.h"

namespace {

using Dir = eng::FocusModel::Direction;

eng::FocusModel& focus() {
    return eng::FocusModel::getInstance();
}

using desktopArrows::arrow;
using desktopArrows::pad;

// Ids of what holds a press: keys by their code, pad buttons apart from them.
constexpr int kPadPress = 0x40000000;

}  // namespace

DesktopFocusInput::DesktopFocusInput() {
    // The focus's finger passes the same door as the mouse's.
    focus().setFingerSink([](eng::FocusModel::FingerPhase phase, eng::Vec2 at) {
        DesktopInput::get().liveFinger(eng::FocusModel::kFinger, phase, at);
    });
}

DesktopFocusInput::~DesktopFocusInput() {
    focus().setFingerSink(nullptr);
    focus().reset();
}

void DesktopFocusInput::backKey() {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::BackKey;
    DesktopInput::get().live(e);
}

bool DesktopFocusInput::handleEvent(const SDL_Event& e, bool board) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // The mouse takes over: the ring goes until a key is used again.
            focus().setKeyboardInUse(false);
            focus().hide();
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return key(e.key, e.type == SDL_KEYDOWN, board);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, board);
        case SDL_CONTROLLERAXISMOTION:
            // The board's input follows the stick too; it acts only with a cursor.
            focus().setKeyboardInUse(true);
            if (!board) stick(e.caxis.which, e.caxis.axis, e.caxis.value);
            return false;
        default:
            return false;
    }
}

bool DesktopFocusInput::key(const SDL_KeyboardEvent& k, bool down, bool board) {
    const SDL_Keycode code = k.keysym.sym;
    focus().setKeyboardInUse(true);
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    if (enter && (k.keysym.mod & KMOD_ALT)) return false;  // the window's full screen
    if (code == SDLK_TAB) {
        if (down) focus().next((k.keysym.mod & KMOD_SHIFT) != 0);
        return true;
    }
    if (enter || (code == SDLK_SPACE && !board)) {
        if (down && !k.repeat) {
            if (focus().pressDown()) pressedBy_ = code;
        } else if (!down && pressedBy_ == code) {
            pressedBy_ = 0;
            focus().pressUp();
        }
        return true;
    }
    Dir d;
    if (arrow(code, d)) {
        if (!down || (k.keysym.mod & KMOD_SHIFT)) return false;  // the tilt's
        if (board) {
            focus().hide();
            return false;
        }
        focus().move(d);
        return true;
    }
    if (board && down &&
        (code == SDLK_SPACE || code == SDLK_q || code == SDLK_e || code == SDLK_z ||
         code == SDLK_c))
        focus().hide();
    return false;
}

bool DesktopFocusInput::button(Uint8 b, bool down, bool board) {
    focus().setKeyboardInUse(true);
    if (b == SDL_CONTROLLER_BUTTON_LEFTSHOULDER || b == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) {
        if (down) focus().next(b == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        return true;
    }
    if (b == SDL_CONTROLLER_BUTTON_START) {
        if (down) backKey();
        return true;
    }
    const bool press = b == SDL_CONTROLLER_BUTTON_X || (b == SDL_CONTROLLER_BUTTON_A && !board);
    if (press) {
        const int id = kPadPress + b;
        if (down) {
            if (focus().pressDown()) pressedBy_ = id;
        } else if (pressedBy_ == id) {
            pressedBy_ = 0;
            focus().pressUp();
        }
        return true;
    }
    if (board) {
        if (down) focus().hide();
        return false;  // the cursor's
    }
    Dir d;
    if (pad(b, d)) {
        if (down) focus().move(d);
        return true;
    }
    if (b == SDL_CONTROLLER_BUTTON_B) {
        if (down) backKey();
        return true;
    }
    return false;
}

// A push of the stick past the threshold moves the focus once, the way it
// points most; it must come back before it moves it again.
void DesktopFocusInput::stick(SDL_JoystickID which, Uint8 axis, Sint16 value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    Stick& s = sticks_[which];
    const float v = static_cast<float>(value) / 32767.0f;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        s.x = v;
    else
        s.y = -v;  // the stick's y grows downwards
    const bool pushed = std::hypot(s.x, s.y) >= kStickThreshold;
    if (pushed && !s.pushed) {
        const Dir d = std::fabs(s.x) >= std::fabs(s.y) ? (s.x > 0 ? Dir::Right : Dir::Left)
                                                       : (s.y > 0 ? Dir::Up : Dir::Down);
        focus().move(d);
    }
    // Back within half the threshold: a new push may come (no flutter at the edge).
    if (pushed)
        s.pushed = true;
    else if (std::hypot(s.x, s.y) < kStickThreshold * 0.5f)
        s.pushed = false;
}
