#pragma once
// An off-screen surface the renderer can draw into: a texture (which sprites
// can show afterwards) plus a stencil buffer for clipping inside it. The GL
// framebuffer behind it is made on first use, so a target can be created
// before any context exists, and made again in a new context.
#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "render/Texture2D.h"

namespace eng {

class RenderTarget : public Ref {
public:
    ~RenderTarget() override;

    // Autoreleased; null (one log line) for a size that cannot be a texture.
    static RenderTarget* create(int width, int height);
    // The same, not autoreleased: for a thread other than the main one, whose
    // autorelease pool is the main thread's.
    static RefPtr<RenderTarget> make(int width, int height);

    Texture2D* getTexture() const { return texture_.get(); }
    int width() const { return texture_->pixelsWide(); }
    int height() const { return texture_->pixelsHigh(); }
    Size getSize() const { return texture_->getContentSize(); }

    // A promise that the target is cleared and drawn anew every frame before
    // it is shown: a renderer that draws only some frames for real (a
    // screenshot run) may then keep just its last drawing and draw that one
    // when a real frame comes.
    void setRedrawnEachFrame(bool redrawn) { redrawnEachFrame_ = redrawn; }
    bool isRedrawnEachFrame() const { return redrawnEachFrame_; }

    // Managed by GLRenderer, like Texture2D::gpu().
    struct GpuState {
        unsigned framebuffer = 0;
        unsigned stencil = 0;
        unsigned generation = 0;
        bool complete = false;
    };
    GpuState& gpu() const { return gpu_; }

private:
    RenderTarget() = default;
    RefPtr<Texture2D> texture_;
    bool redrawnEachFrame_ = false;
    mutable GpuState gpu_;
};

}  // namespace eng
