#pragma once
// The off-screen drawing context of a headless run that saves a screenshot,
// opened on a thread of its own while the game starts: bringing up the GL
// driver takes longer than anything else the start does, and nothing needs it
// before the frame to capture (the null renderer stands in until then, see
// CaptureRenderer). The context is made current on one thread at a time: the
// opening thread lets go of it, and take() makes it current on its caller.
#include <memory>

#include "render/GLView.h"

struct SDL_Thread;

namespace eng {
class GLRenderer;
}

class OffscreenGL {
public:
    // Starts opening a context (and its renderer) of the options' size.
    explicit OffscreenGL(const eng::GLView::Options& options);
    // Waits for the opening; what was opened and not taken is closed here.
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // Waits until the context is open and makes it current on the calling
    // thread; view and renderer are then the caller's to move out. False (the
    // view or the renderer has logged why) when none could be opened.
    bool take();

    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> renderer;

private:
    void open();
    void wait();

    eng::GLView::Options options_;
    SDL_Thread* thread_ = nullptr;
};
