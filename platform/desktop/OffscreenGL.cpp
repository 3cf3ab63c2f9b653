#include "OffscreenGL.h"

#include <SDL.h>

#include "render/GLRenderer.h"

// An SDL thread rather than a standard one: SDL keeps per-thread state (the
// current context) that it frees only when a thread of its own ends.
OffscreenGL::OffscreenGL(const eng::GLView::Options& options)
    : options_(options), pictures_(eng::GLRenderer::WarmUpPictures::make()) {
    thread_ = SDL_CreateThread(
        [](void* self) {
            static_cast<OffscreenGL*>(self)->open();
            return 0;
        },
        "offscreen-gl", this);
    if (!thread_) {  // no thread to be had: opened here, the long way, and not warmed up
        wanted_ = true;
        open();
    }
}

void OffscreenGL::open() {
    view = eng::GLView::create(options_);
    if (!view) return;
    renderer = eng::GLRenderer::create(*view);
    if (!renderer) view.reset();  // closed on the thread that has it current
    if (renderer)
        renderer->warmUp(pictures_, [this] { return wanted_.load(std::memory_order_relaxed); });
    if (view) view->releaseCurrent();
}

OffscreenGL::~OffscreenGL() {
    wanted_ = true;
    wait();
    // GL objects go while their context is current, here.
    if (view && view->makeCurrent()) {
        pictures_ = {};
        renderer.reset();
    }
    renderer.reset();
    view.reset();
}

void OffscreenGL::wait() {
    if (!thread_) return;
    SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
}

bool OffscreenGL::take() {
    wanted_ = true;
    wait();
    if (!view || !renderer) return false;
    if (!view->makeCurrent()) {
        renderer.reset();
        view.reset();
        return false;
    }
    pictures_ = {};  // freed while the context is current
    return true;
}
