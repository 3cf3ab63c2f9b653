// The GL view of a build without a window system (no SDL: the portable build).
// No context can be made, so create() says so and returns null, and the
// caller goes on with the null renderer, as on a machine without a display.
#include "base/Log.h"
#include "render/GLView.h"

namespace eng {

std::unique_ptr<GLView> GLView::create(const Options&) {
    log("GLView: this build has no window system; drawing with the null renderer");
    return nullptr;
}

// No view is ever made here: what follows only completes the class.
GLView::~GLView() = default;

bool GLView::refreshSize() {
    return false;
}

Vec2 GLView::windowToDesign(float x, float y) const {
    return {x, y};
}

void GLView::swapBuffers() {}

Image GLView::readPixels(Image) const {
    return {};
}

bool GLView::saveScreenshot(const std::string&) const {
    return false;
}

}  // namespace eng
