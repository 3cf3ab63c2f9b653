#include "OffscreenGL.h"

#include <SDL.h>

#include "render/GLRenderer.h"

// An SDL thread rather than a standard one: SDL keeps per-thread state (the
// current context) that it frees only when a thread of its own ends.
OffscreenGL::OffscreenGL(const eng::GLView::Options& options) : options_(options) {
    thread_ = SDL_CreateThread(
        [](void* self) {
            static_cast<OffscreenGL*>(self)->open();
            return 0;
        },
        "offscreen-gl", this);
    if (!thread_) open();  // no thread to be had: opened here, the long way
}

void OffscreenGL::open() {
    view = eng::GLView::create(options_);
    if (!view) return;
    renderer = eng::GLRenderer::create(*view);
    if (!renderer) view.reset();  // closed on the thread that has it current
    if (view) view->releaseCurrent();
}

OffscreenGL::~OffscreenGL() {
    wait();
    // GL objects go while their context is current, here.
    if (view && view->makeCurrent()) renderer.reset();
    renderer.reset();
    view.reset();
}

void OffscreenGL::wait() {
    if (!thread_) return;
    SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
}

bool OffscreenGL::take() {
    wait();
    if (!view || !renderer) return false;
    if (!view->makeCurrent()) {
        renderer.reset();
        view.reset();
        return false;
    }
    return true;
}
