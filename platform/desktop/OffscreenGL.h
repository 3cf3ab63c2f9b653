#pragma once
// The off-screen drawing context of a headless run that saves a screenshot,
// opened on a thread of its own while the game starts: bringing up the GL
// driver takes longer than anything else the start does, and nothing needs it
// before the frame to capture (the null renderer stands in until then, see
// CaptureRenderer). Once open, the thread warms the renderer up until the
// context is taken, so the captured frame does not pay for the driver's first
// draws. The context is made current on one thread at a time: the opening
// thread lets go of it, and take() makes it current on its caller.
#include <atomic>
#include <memory>

#include "render/GLRenderer.h"
#include "render/GLView.h"

struct SDL_Thread;

class OffscreenGL {
public:
    // Starts opening a context (and its renderer) of the options' size.
    explicit OffscreenGL(const eng::GLView::Options& options);
    // Waits for the opening; what was opened and not taken is closed here.
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // Ends the warm-up, waits until the context is open and makes it current
    // on the calling thread; view and renderer are then the caller's to move out. False (the
    // view or the renderer has logged why) when none could be opened.
    bool take();

    std::unique_ptr<eng::GLView> view;
    std::unique_ptr<eng::GLRenderer> renderer;

private:
    void open();
    void wait();

    eng::GLView::Options options_;
    eng::GLRenderer::WarmUpPictures pictures_;
    SDL_Thread* thread_ = nullptr;
    std::atomic<bool> wanted_{false};  // the context is asked for: no more warming up
};
