/*
 * Redirects drawing into an off-screen target by pushing it on the Director's renderer and popping
 * it afterwards. The renderer found at the start is kept in active_, which marks the canvas as
 * open, and drawing, clearing and the final pop all go through that pointer, so push and pop reach
 * the same renderer. It is a plain pointer, so that renderer must outlive an open canvas.
 */
#include "scene/RenderTexture.h"

#include <cassert>

#include "base/Log.h"
#include "core/Director.h"
#include "render/Renderer.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    // A canvas that dies between begin and end must not leave its target pushed.
    if (active_) active_->popRenderTarget();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    target_ = RenderTarget::create(width, height);  // logs a refused size
    if (!target_) return false;
    setContentSize(target_->getSize());
    setAnchorPoint({0.5f, 0.5f});
    sprite_ = Sprite::createWithTexture(target_->getTexture());
    // A render target's first texture row is its bottom row.
    sprite_->setFlipY(true);
    // The sprite is anchored at its centre, so half the size makes it cover the canvas from the
    // node's origin: 200x100 puts it at (100, 50).
    sprite_->setPosition(width * 0.5f, height * 0.5f);
    addChild(sprite_.get());
    return true;
}

void RenderTexture::start(const Color4F* clearColor) {
    assert(!active_ && "RenderTexture::begin twice without end");
    // With asserts compiled out a repeated begin is ignored, so one target stays pushed and a
    // single end still balances it.
    if (active_) return;
    Renderer* renderer = Director::getInstance().getRenderer();
    if (!renderer) return;
    active_ = renderer;
    if (clearColor)
        renderer->pushRenderTarget(target_.get(), *clearColor);
    else
        renderer->pushRenderTarget(target_.get());
}

void RenderTexture::begin() {
    start(nullptr);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    Color4F c{r, g, b, a};
    start(&c);
}

void RenderTexture::drawNode(Node* node) {
    if (!node || !active_) return;
    // The canvas's origin stands for the node's parent.
    node->visit(active_, AffineTransform::identity());
}

void RenderTexture::end() {
    if (!active_) return;
    active_->popRenderTarget();
    active_ = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (active_) {
        active_->clear({r, g, b, a});
        return;
    }
    // Outside a pass the clear is a pass of its own with nothing drawn. Without a renderer active_
    // stays null and end returns at once.
    beginWithClear(r, g, b, a);
    end();
}

Image RenderTexture::newImage(bool flipY) {
    Renderer* renderer = active_ ? active_ : Director::getInstance().getRenderer();
    if (!renderer) {
        log("RenderTexture: no renderer to read back a %dx%d canvas", target_->width(),
            target_->height());
        return Image(target_->width(), target_->height());
    }
    return renderer->readPixels(target_.get(), flipY);
}

bool RenderTexture::saveToFile(const std::string& path) {
    return newImage(true).saveToFile(path);
}

}  // namespace eng
