#include "DesktopWindow.h"

#include <algorithm>

#include "DesktopInput.h"
#include "base/Log.h"
#include "core/Director.h"
#include "render/GLRenderer.h"
#include "scene/Scene.h"
#include "services/Application.h"
#include "services/NotificationCenter.h"
#include "services/UserDefault.h"

namespace {
// A stored size outside these is a broken settings file, not a window.
constexpr int kMinSide = 160;
constexpr int kMaxSide = 16384;
}  // namespace

DesktopWindow::DesktopWindow(eng::GLView& view, eng::GLRenderer* renderer, bool remember)
    : view_(view), renderer_(renderer), remember_(remember) {
    if (SDL_Window* w = view_.window()) {
        SDL_GetWindowSize(w, &windowedW_, &windowedH_);
        fullscreen_ = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    }
}

DesktopWindow::~DesktopWindow() {
    save();
}

bool DesktopWindow::rememberedDesignSize(float scale, const SDL_Rect& usable, int& width,
                                         int& height) {
    auto& settings = eng::UserDefault::getInstance();
    int w = settings.getIntegerForKey(kWidthKey, 0);
    int h = settings.getIntegerForKey(kHeightKey, 0);
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide || !(scale > 0)) return false;
    // The screen may have shrunk since: the window still fits on it.
    if (usable.w >= kMinSide && usable.h >= kMinSide) {
        w = std::min(w, usable.w);
        h = std::min(h, usable.h);
    }
    // A side as the default window has it keeps the default design length.
    auto design = [scale](int points, int fallback) {
        if (static_cast<int>(static_cast<float>(fallback) * scale + 0.5f) == points)
            return fallback;
        return std::max(1, static_cast<int>(static_cast<float>(points) / scale + 0.5f));
    };
    width = design(w, width);
    height = design(h, height);
    return true;
}

void DesktopWindow::restoreFullscreen() {
    if (eng::UserDefault::getInstance().getBoolForKey(kFullscreenKey, false)) setFullscreen(true);
}

bool DesktopWindow::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode k = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
            if (!e.key.repeat) setFullscreen(!fullscreen_);
            return true;
        }
        return false;
    }
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sizeChanged();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        default:
            break;
    }
    updateBackground();
    return true;
}

void DesktopWindow::sizeChanged() {
    SDL_Window* w = view_.window();
    if (!w) return;
    // Only a window's own size is kept, never the screen's: a size that comes
    // while full screen (even one that arrives just after leaving it) is not.
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full && !fullscreen_ && !minimised_) SDL_GetWindowSize(w, &windowedW_, &windowedH_);
    const eng::Size before = view_.getDesignSize();
    if (!view_.refreshSize()) return;
    const eng::Size design = view_.getDesignSize();
    if (renderer_) renderer_->resizeScreen(design, view_.drawableWidth(), view_.drawableHeight());
    eng::Director::getInstance().setWinSize(design);
    eng::log("Quorvel: the window is %d x %d pixels, the design %d x %d", view_.drawableWidth(),
             view_.drawableHeight(), static_cast<int>(design.width),
             static_cast<int>(design.height));
    eng::NotificationCenter::getInstance().postNotification(kResizedNotification);
    fitRunningScene(before);
}

void DesktopWindow::fitRunningScene(const eng::Size& before) {
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (!scene || scene->getTag() == kPlacesItselfTag) return;
    // A scene seen for the first time was built for the size before this change.
    if (fitted_.get() != scene) {
        fitted_ = scene;
        fittedNative_ = before;
    }
    const eng::Size win = view_.getDesignSize();
    if (fittedNative_.width <= 0 || fittedNative_.height <= 0) return;
    const float scale =
        std::min(win.width / fittedNative_.width, win.height / fittedNative_.height);
    // The scene turns and scales about its centre and stands on its lower-left corner.
    scene->setScale(scale);
    scene->setPosition((win.width - fittedNative_.width) / 2,
                       (win.height - fittedNative_.height) / 2);
}

void DesktopWindow::setFullscreen(bool on) {
    SDL_Window* w = view_.window();
    if (!w || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        eng::log("Quorvel: cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    // Back to the size it had before; not every window system restores it.
    if (!on && windowedW_ >= kMinSide && windowedH_ >= kMinSide)
        SDL_SetWindowSize(w, windowedW_, windowedH_);
    save();
}

// Minimised, hidden or without the focus is the desktop's "background"; the
// application hears each change of it once, through the input door, so a
// recorded game replays its trips to the background too.
void DesktopWindow::updateBackground() {
    const bool background = !focused_ || minimised_ || hidden_;
    if (background == background_) return;
    background_ = background;
    ReplayEvent focus;
    focus.kind = ReplayEvent::Kind::Focus;
    focus.value = !background;
    DesktopInput::get().live(focus);
}

void DesktopWindow::save() {
    if (!remember_) return;
    auto& settings = eng::UserDefault::getInstance();
    if (windowedW_ >= kMinSide && windowedH_ >= kMinSide) {
        settings.setIntegerForKey(kWidthKey, windowedW_);
        settings.setIntegerForKey(kHeightKey, windowedH_);
    }
    settings.setBoolForKey(kFullscreenKey, fullscreen_);
    settings.flush();
}
