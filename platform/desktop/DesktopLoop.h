#pragma once
// The desktop's frame loop: SDL events become the engine's touches, keys and
// tilt; each frame is one Director::mainLoop.
#include <future>
#include <memory>

#include "DesktopOptions.h"
#include "render/Image.h"

namespace eng {
class CaptureRenderer;
class GLView;
class NullRenderer;
class Renderer;
}  // namespace eng

class DesktopBoardInput;
class OffscreenGL;
class DesktopWindow;

class DesktopLoop {
public:
    explicit DesktopLoop(const DesktopOptions& options);
    ~DesktopLoop();

    // Headless with a screenshot: starts opening the off-screen context (on a
    // thread of its own) ahead of open(). Nothing otherwise.
    void startOffscreen();
    // Opens the window (or the off-screen context, or nothing when headless
    // without a screenshot) and the renderer. False when a window was asked for
    // and none can be opened.
    bool open();
    // Runs frames until the window closes, the game ends or --frames is reached.
    // Returns the process exit code: 1 when a screenshot was asked for and
    // could not be written.
    int run();

    // The window's own handling (null without a real window).
    DesktopWindow* window() const { return window_.get(); }

private:
    // The screenshot of the frame just drawn; the exit code of the run.
    int saveScreenshot(long frame);
    // The drawing context and its renderer closed early, nothing more to draw.
    void closeDrawing();
    void pumpEvents();
    void updateTilt();
    void frameEnded();
    // The off-screen context once it is open (waiting for it); null without one.
    eng::Renderer* takeOffscreen();

    DesktopOptions options_;
    std::unique_ptr<eng::GLView> view_;
    std::unique_ptr<eng::Renderer> renderer_;
    // Headless with a screenshot: the frames before the one captured are
    // drawn by the null renderer, the captured one through GL.
    std::unique_ptr<eng::NullRenderer> standIn_;
    std::unique_ptr<eng::CaptureRenderer> capture_;
    std::unique_ptr<OffscreenGL> offscreen_;  // headless with a screenshot, until taken
    std::future<eng::Image> readBack_;        // the captured frame's picture, made ahead
    long frame_ = 0;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<DesktopBoardInput> boardInput_;
    bool quit_ = false;
    bool mouseDown_ = false;
    int tiltX_ = 0, tiltY_ = 0;  // arrow keys held: -1, 0 or 1 on each axis
    bool tiltChanged_ = false;
    double sinceLastTilt_ = 0;
};
