#include "DesktopBoardInput.h"

#include <cmath>

#include "DesktopArrows.h"
#include "DesktopInput.h"
#include "QvBaseGameLayer.h"
#include "QvBoardCursor.h"
#include "QvGameScene.h"
#include "base/Log.h"
#include "core/Director.h"
#include "ui/FocusModel.h"

namespace {

using Dir = QvBoardCursor::Direction;

using desktopArrows::arrow;
using desktopArrows::pad;

}  // namespace

DesktopBoardInput::DesktopBoardInput() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        eng::log("Quorvel: no gamepads: %s", SDL_GetError());
    // The cursor's finger passes the same door as the mouse's: recorded with
    // the game, and left to the recording while a replay plays.
    QvBoardCursor::setFingerSink([](QvBoardCursor::FingerPhase phase, eng::Vec2 at) {
        DesktopInput::get().liveFinger(QvBoardCursor::kFinger, phase, at);
    });
}

DesktopBoardInput::~DesktopBoardInput() {
    QvBoardCursor::setFingerSink(nullptr);
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

QvBoardCursor* DesktopBoardInput::playCursor() {
    if (eng::FocusModel::getInstance().isTrapOpen()) return nullptr;
    if (QvBoardCursor* cursor = QvBoardCursor::current()) return cursor;
    auto* scene = dynamic_cast<QvGameScene*>(eng::Director::getInstance().getRunningScene());
    QvBaseGameLayer* layer = scene ? scene->getGameLayer() : nullptr;
    return layer && layer->getBoard() ? QvBoardCursor::attachTo(layer->getBoard()) : nullptr;
}

bool DesktopBoardInput::handleEvent(const SDL_Event& e) {
    // The screen's widgets take what the board's cursor does not have.
    const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP ||
                      e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP ||
                      e.type == SDL_CONTROLLERAXISMOTION;
    if ((keys || e.type == SDL_MOUSEBUTTONDOWN) &&
        focus_.handleEvent(e, keys && playCursor() != nullptr))
        return true;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (controllers_.count(id)) {
                    SDL_GameControllerClose(c);
                } else {
                    controllers_[id] = c;
                    const char* name = SDL_GameControllerName(c);
                    eng::log("Quorvel: gamepad \"%s\" connected", name ? name : "?");
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                sticks_.erase(e.cdevice.which);
                eng::log("Quorvel: a gamepad was disconnected");
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION:
            stick(e.caxis.which, e.caxis.axis, e.caxis.value);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return key(e.key, e.type == SDL_KEYDOWN);
        default:
            return false;
    }
}

bool DesktopBoardInput::key(const SDL_KeyboardEvent& k, bool down) {
    const SDL_Keycode code = k.keysym.sym;
    Dir d;
    if (!down && arrow(code, d)) {
        // A key let go under a popup is let go for the cursor too. And for
        // the tilt: it forgets a key it never saw pressed.
        if (QvBoardCursor* held = QvBoardCursor::current()) held->releaseDirection(d);
        return false;
    }
    QvBoardCursor* cursor = playCursor();
    if (!cursor) return false;
    if (arrow(code, d)) {
        if (k.keysym.mod & KMOD_SHIFT) return false;  // the tilt
        if (!k.repeat) cursor->pressDirection(d);
        return true;  // the cursor repeats a held key itself
    }
    if (!down)
        return code == SDLK_SPACE || code == SDLK_q || code == SDLK_e || code == SDLK_z ||
               code == SDLK_c;
    if (k.repeat) return code == SDLK_SPACE;
    switch (code) {
        case SDLK_SPACE:
            cursor->press();
            return true;
        case SDLK_q:
            cursor->step(-1, 1);
            return true;
        case SDLK_e:
            cursor->step(1, 1);
            return true;
        case SDLK_z:
            cursor->step(-1, -1);
            return true;
        case SDLK_c:
            cursor->step(1, -1);
            return true;
        case SDLK_ESCAPE:
            return cursor->cancel();
        default:
            return false;
    }
}

bool DesktopBoardInput::button(Uint8 b, bool down) {
    Dir d;
    if (!down && pad(b, d)) {
        if (QvBoardCursor* held = QvBoardCursor::current()) held->releaseDirection(d);
        return true;
    }
    QvBoardCursor* cursor = playCursor();
    if (b == SDL_CONTROLLER_BUTTON_B && down && !(cursor && cursor->cancel())) {
        DesktopFocusInput::backKey();
        return true;
    }
    if (!cursor) return true;
    if (pad(b, d)) {
        if (down) cursor->pressDirection(d);
    } else if (b == SDL_CONTROLLER_BUTTON_A && down) {
        cursor->press();
    }
    return true;
}

// The stick as four directions: pushed past the threshold on an axis holds
// that axis's direction, so a diagonal push holds two (eight directions).
void DesktopBoardInput::stick(SDL_JoystickID which, Uint8 axis, Sint16 value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    Stick& s = sticks_[which];
    const float v = static_cast<float>(value) / 32767.0f;
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        s.rawX = v;
    else
        s.rawY = -v;  // the stick's y grows downwards, the board's rows upwards
    // Within the eight sectors of 45 degrees, not the square: a push along an
    // axis that wobbles a little stays on it.
    int x = 0, y = 0;
    if (std::hypot(s.rawX, s.rawY) >= kStickThreshold) {
        const double sector = std::round(std::atan2(s.rawY, s.rawX) / (M_PI / 4));
        const double a = sector * (M_PI / 4);
        x = static_cast<int>(std::lround(std::cos(a)));
        y = static_cast<int>(std::lround(std::sin(a)));
    }
    const int oldX = s.x, oldY = s.y;
    s.x = x;
    s.y = y;
    // Releases first, so a push that turns holds only its new directions;
    // they reach the cursor under a popup too, so nothing stays held.
    if (QvBoardCursor* held = QvBoardCursor::current()) {
        if (oldX != x && oldX != 0)
            held->releaseDirection(oldX > 0 ? QvBoardCursor::DIR_RIGHT : QvBoardCursor::DIR_LEFT);
        if (oldY != y && oldY != 0)
            held->releaseDirection(oldY > 0 ? QvBoardCursor::DIR_UP : QvBoardCursor::DIR_DOWN);
    }
    QvBoardCursor* cursor = playCursor();
    if (!cursor) return;
    if (oldX != x && x != 0)
        cursor->pressDirection(x > 0 ? QvBoardCursor::DIR_RIGHT : QvBoardCursor::DIR_LEFT);
    if (oldY != y && y != 0)
        cursor->pressDirection(y > 0 ? QvBoardCursor::DIR_UP : QvBoardCursor::DIR_DOWN);
}
