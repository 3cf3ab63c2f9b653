#pragma once
// The desktop window's own events, apart from the game's input:
//
// - Resizing: the scale (window points per design unit) stays and the design
//   size follows the window, so nothing is stretched; the renderer and the
//   director take the new size and "WindowResized" is posted for the screens
//   to place their contents again. A screen that does not (its scene is not
//   tagged kPlacesItselfTag) is scaled evenly as a whole to fit the window
//   and centred in it. On a high-density display the drawable
//   has more pixels than the window has points, and every pixel is drawn.
// - F11 or Alt+Enter switch between the window and the whole screen.
// - A window that is minimised, hidden or loses the focus sends the
//   application to the background, once, and back when it is shown and
//   focused again.
// - The windowed size and the full-screen choice are kept in the settings
//   store and opened with next time.
#include <SDL.h>

#include "WindowNotices.h"
#include "base/Ref.h"
#include "render/GLView.h"

namespace eng {
class GLRenderer;
class Scene;
}  // namespace eng

class DesktopWindow : public WindowNotices {
public:
    // Settings keys: the windowed size in points, and whether the game filled the screen.
    static constexpr const char* kWidthKey = "DESKTOP_WINDOW_WIDTH";
    static constexpr const char* kHeightKey = "DESKTOP_WINDOW_HEIGHT";
    static constexpr const char* kFullscreenKey = "DESKTOP_FULLSCREEN";

    // `remember`: the size and the full-screen choice are stored (a player's
    // window; not one whose size came from the command line).
    DesktopWindow(eng::GLView& view, eng::GLRenderer* renderer, bool remember);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The window's stored size, as a design size at the view's scale, within
    // `usable` (the screen's usable bounds in points; empty: unchecked). In,
    // width and height are the default design size, which a side of the
    // default window's length keeps. False when nothing usable is stored.
    static bool rememberedDesignSize(float scale, const SDL_Rect& usable, int& width, int& height);
    // Goes full screen when that was the last choice.
    void restoreFullscreen();

    // Window events and the full-screen keys; true when the event was one of
    // them (the caller then passes it on to nothing else).
    bool handleEvent(const SDL_Event& event);
    void setFullscreen(bool on);
    bool isFullscreen() const { return fullscreen_; }
    bool isInBackground() const { return background_; }

private:
    void sizeChanged();
    // Scales a scene built for another window size evenly into this one.
    void fitRunningScene(const eng::Size& before);
    void updateBackground();
    void save();

    eng::GLView& view_;
    eng::GLRenderer* renderer_;
    bool remember_;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // the last size outside full screen, in points
    bool focused_ = true, minimised_ = false, hidden_ = false;
    bool background_ = false;
    eng::WeakPtr<eng::Scene> fitted_;  // the scene last fitted, and the size it was built for
    eng::Size fittedNative_;
};
