#include "render/RenderTarget.h"

#include "render/GLDevice.h"

namespace eng {

RenderTarget::~RenderTarget() {
    gldevice::deleteFramebuffer(gpu_.framebuffer, gpu_.generation);
    gldevice::deleteRenderbuffer(gpu_.stencil, gpu_.generation);
}

RenderTarget* RenderTarget::create(int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initAsRenderTarget(width, height)) {
        texture->release();
        return nullptr;
    }
    auto* target = new RenderTarget();
    target->texture_ = RefPtr<Texture2D>::adopt(texture);
    target->autorelease();
    return target;
}

}  // namespace eng
