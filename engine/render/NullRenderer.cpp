/*
 * Tallies what a frame would draw instead of drawing it. A change of target, a clear or a stencil
 * step flushes the gathered batch before it touches the state, so a record carries the target and
 * stencil level its vertices were drawn under. A frame runs from beginFrame, which zeroes the
 * counts, to endFrame, which flushes the last batch; records and figures then stay readable until
 * the next beginFrame.
 */
#include "render/NullRenderer.h"

#include <cassert>

#include "render/Image.h"
#include "render/RenderTarget.h"

namespace eng {

void NullRenderer::beginFrame() {
    stats_ = RenderStats();
    records_.clear();
    batch_.reset();
    targets_.clear();
    stencilLevel_ = 0;
    stencilWrite_ = false;
    // Starting a frame counts as clearing the screen, so a frame with one call to clear() ends at
    // 2.
    clears_ = 1;
}

void NullRenderer::endFrame() {
    flush();
    assert(targets_.empty() && "a render target is still pushed at the end of the frame");
    assert(stencilLevel_ == 0 && "a stencil level is still open at the end of the frame");
    targets_.clear();
    stencilLevel_ = 0;
}

Size NullRenderer::currentTargetSize() const {
    return targets_.empty() ? screen_ : targets_.back()->getSize();
}

void NullRenderer::flush() {
    if (batch_.empty()) return;
    ++stats_.drawCalls;
    stats_.vertices += batch_.vertexCount();
    stats_.triangles += batch_.indexCount() / 3;
    if (!recording_) {
        batch_.reset();
        return;
    }
    DrawRecord r;
    r.texture = batch_.material().texture;
    r.blend = batch_.material().blend;
    r.shader = batch_.material().shader;
    r.vertices = batch_.vertexCount();
    r.indices = batch_.indexCount();
    r.bounds = batch_.bounds();
    r.target = targets_.empty() ? nullptr : targets_.back();
    r.stencilLevel = stencilLevel_;
    r.stencilWrite = stencilWrite_;
    records_.push_back(r);
    batch_.reset();
}

void NullRenderer::pushRenderTarget(RenderTarget* target, std::optional<Color4F> clearColor) {
    assert(target);
    flush();
    targets_.push_back(target);
    ++stats_.targetSwitches;
    if (clearColor) ++clears_;
}

void NullRenderer::popRenderTarget() {
    assert(!targets_.empty() && "popRenderTarget without a push");
    if (targets_.empty()) return;
    flush();
    targets_.pop_back();
    ++stats_.targetSwitches;
}

void NullRenderer::clear(const Color4F&) {
    flush();
    ++clears_;
}

void NullRenderer::beginStencilWrite(float, bool) {
    flush();
    assert(stencilLevel_ < 8 && "more than eight nested clipping levels");
    // Raised before the mask is drawn: an outermost mask is recorded at level 1 with stencilWrite
    // set, and the content it clips at level 1 with stencilWrite off.
    ++stencilLevel_;
    stencilWrite_ = true;
}

void NullRenderer::beginStencilTest() {
    assert(stencilWrite_ && "beginStencilTest without beginStencilWrite");
    flush();
    stencilWrite_ = false;
}

void NullRenderer::endStencil() {
    assert(stencilLevel_ > 0 && "endStencil without beginStencilWrite");
    if (stencilLevel_ == 0) return;
    flush();
    // Lowered only after the flush, or the last clipped draws would be recorded one level too low.
    --stencilLevel_;
    stencilWrite_ = false;
}

Image NullRenderer::readPixels(RenderTarget* target, bool) {
    flush();
    Size s = target ? target->getSize() : screen_;
    return Image(static_cast<int>(s.width), static_cast<int>(s.height));
}

}  // namespace eng
