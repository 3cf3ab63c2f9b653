#include "OffscreenGL.h"

#include "render/GLRenderer.h"

OffscreenGL::OffscreenGL(const eng::GLView::Options& options) {
    thread_ = std::thread([this, options] {
        view = eng::GLView::create(options);
        if (!view) return;
        renderer = eng::GLRenderer::create(*view);
        if (!renderer) view.reset();  // closed on the thread that has it current
        if (view) view->releaseCurrent();
    });
}

OffscreenGL::~OffscreenGL() {
    wait();
    // GL objects go while their context is current, here.
    if (view && view->makeCurrent()) renderer.reset();
    renderer.reset();
    view.reset();
}

void OffscreenGL::wait() {
    if (thread_.joinable()) thread_.join();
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
