/*
 * Builds a render target around a texture it shares ownership of, and gives up its framebuffer and
 * stencil buffer when destroyed.
 */
#include "render/RenderTarget.h"

#include "render/GLDevice.h"

namespace eng {

RenderTarget::~RenderTarget() {
    gldevice::deleteFramebuffer(gpu_.framebuffer, gpu_.generation);
    gldevice::deleteRenderbuffer(gpu_.stencil, gpu_.generation);
}

RenderTarget* RenderTarget::create(int width, int height) {
    RefPtr<RenderTarget> target = make(width, height);
    if (!target) return nullptr;
    RenderTarget* made = target.get();
    // `target` drops its own reference on return; this second one keeps the object alive until the
    // autorelease pool releases it.
    made->retain();
    made->autorelease();
    return made;
}

RefPtr<RenderTarget> RenderTarget::make(int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initAsRenderTarget(width, height)) {
        texture->release();
        return nullptr;
    }
    auto target = RefPtr<RenderTarget>::adopt(new RenderTarget());
    target->texture_ = RefPtr<Texture2D>::adopt(texture);
    return target;
}

}  // namespace eng
