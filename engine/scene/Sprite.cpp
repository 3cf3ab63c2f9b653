#include "scene/Sprite.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/DrawBatch.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

namespace eng {

namespace {
template <class F>
Sprite* make(F&& init) {
    auto* s = new Sprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame =
        SpriteFrameCache::getInstance().spriteFrameByName(name);  // logs a missing one
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect{});
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);  // logs a missing file
    return texture && initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    flipX_ = flipY_ = false;
    blendSet_ = false;
    texture_ = texture;
    updateBlendForTexture();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

void Sprite::updateBlendForTexture() {
    markQuadDirty();
    if (blendSet_) return;
    blend_ = (!texture_ || texture_->hasPremultipliedAlpha()) ? BlendFunc::alphaPremultiplied()
                                                              : BlendFunc::alphaNonPremultiplied();
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    bool hadNone = !texture_;
    texture_ = texture;
    markQuadDirty();
    updateBlendForTexture();
    if (hadNone && texture) setTextureRect({{0, 0}, texture->getContentSize()});
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    offset_ = {};
    markQuadDirty();
    setContentSize(untrimmedSize);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;  // a missing frame has been logged by the cache; keep the old picture
    texture_ = frame->getTexture();
    updateBlendForTexture();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    offset_ = frame->getOffset();
    markQuadDirty();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_;
}

SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, contentSize_);
}

void Sprite::setFlipX(bool flip) {
    if (flip != flipX_) markQuadDirty();
    flipX_ = flip;
}
void Sprite::setFlipY(bool flip) {
    if (flip != flipY_) markQuadDirty();
    flipY_ = flip;
}

void Sprite::setContentSize(const Size& size) {
    if (!(size == contentSize_)) markQuadDirty();
    Node::setContentSize(size);
}

void Sprite::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    markQuadDirty();
    Node::updateDisplayedOpacity(parentOpacity);
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    markQuadDirty();
    Node::updateDisplayedColor(parentColor);
}

const Quad& Sprite::currentQuad() const {
    if (!quadIsCurrent()) rebuildQuad();
    return quad_;
}

void Sprite::rebuildQuad() const {
    cache_.dirty = false;
    cache_.worldValid = false;
    cache_.texture = texture_.get();
    cache_.revision = texture_ ? texture_->revision() : 0;
    cache_.drawable = rect_.size.width > 0 && rect_.size.height > 0;
    cache_.material = {drawnTexture(), blend_,
                       texture_ ? ShaderKind::TextureColor : ShaderKind::Color};

    // The trimmed picture sits inside the untrimmed box, moved by the offset.
    const float w = rect_.size.width, h = rect_.size.height;
    const float x0 = (contentSize_.width - w) * 0.5f + offset_.x;
    const float y0 = (contentSize_.height - h) * 0.5f + offset_.y;
    const float x1 = x0 + w, y1 = y0 + h;

    // A picture inside an atlas: the same rectangle, moved to where the
    // picture sits there, over the atlas's size.
    const Texture2D* from = texture_.get();
    float x = rect_.origin.x, y = rect_.origin.y;
    if (from && from->getAtlas()) {
        x += from->getAtlasOrigin().x;
        y += from->getAtlasOrigin().y;
        from = from->getAtlas();
    }
    const float iw = from ? 1.f / static_cast<float>(from->pixelsWide()) : 1.f;
    const float ih = from ? 1.f / static_cast<float>(from->pixelsHigh()) : 1.f;
    SpriteFrame::Corners uv;
    if (!rotated_) {
        const float r = x + w, b = y + h;
        uv = {{x * iw, b * ih}, {r * iw, b * ih}, {x * iw, y * ih}, {r * iw, y * ih}};
    } else {
        // Turned clockwise in the sheet: the picture's top edge is the region's right edge.
        const float r = x + h, b = y + w;
        uv = {{x * iw, y * ih}, {x * iw, b * ih}, {r * iw, y * ih}, {r * iw, b * ih}};
    }
    if (flipX_) {
        std::swap(uv.bl, uv.br);
        std::swap(uv.tl, uv.tr);
    }
    if (flipY_) {
        std::swap(uv.bl, uv.tl);
        std::swap(uv.br, uv.tr);
    }

    // A premultiplied picture needs its tint premultiplied too.
    const std::uint8_t a = displayedOpacity_;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, a};
    if (!texture_ || texture_->hasPremultipliedAlpha()) {
        c.r = static_cast<std::uint8_t>(c.r * a / 255);
        c.g = static_cast<std::uint8_t>(c.g * a / 255);
        c.b = static_cast<std::uint8_t>(c.b * a / 255);
    }
    quad_ = {
        {{x0, y0}, c, uv.bl}, {{x1, y0}, c, uv.br}, {{x0, y1}, c, uv.tl}, {{x1, y1}, c, uv.tr}};
    // The world quad takes the colours and texture coordinates now; draw()
    // moves the corners.
    cache_.worldQuad = quad_;
}

namespace {
// Bit for bit, one float at a time: cheaper than six float comparisons, and
// four-byte loads are served straight from the caller's four-byte stores
// (one wider load over two of them would wait for both to reach the cache).
// A transform that differs only in the sign of a zero merely computes the
// corners again.
inline bool sameBits(const AffineTransform& x, const AffineTransform& y) {
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return ((bits(x.a) ^ bits(y.a)) | (bits(x.b) ^ bits(y.b)) | (bits(x.c) ^ bits(y.c)) |
            (bits(x.d) ^ bits(y.d)) | (bits(x.tx) ^ bits(y.tx)) | (bits(x.ty) ^ bits(y.ty))) == 0;
}
}  // namespace

// The colours and texture coordinates are in the world quad already
// (rebuildQuad puts them): only the corners move. The quad is a rectangle in
// node space, so each product serves two corners.
inline void Sprite::moveCorners(const AffineTransform& nodeToWorld) const {
    const AffineTransform t = nodeToWorld;
    cache_.worldTransform = t;
    cache_.worldValid = true;
    const float x0 = quad_.bl.pos.x, x1 = quad_.tr.pos.x;
    const float y0 = quad_.bl.pos.y, y1 = quad_.tr.pos.y;
    const float ax0 = t.a * x0, ax1 = t.a * x1, bx0 = t.b * x0, bx1 = t.b * x1;
    const float cy0 = t.c * y0, cy1 = t.c * y1, dy0 = t.d * y0, dy1 = t.d * y1;
    Quad& w = cache_.worldQuad;
    w.bl.pos = {ax0 + cy0 + t.tx, bx0 + dy0 + t.ty};
    w.br.pos = {ax1 + cy0 + t.tx, bx1 + dy0 + t.ty};
    w.tl.pos = {ax0 + cy1 + t.tx, bx0 + dy1 + t.ty};
    w.tr.pos = {ax1 + cy1 + t.tx, bx1 + dy1 + t.ty};
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    // A sprite whose picture is unchanged, moved or not, joining the open
    // batch. Everything else goes the long way, out of line, so that this
    // path saves no registers and makes no call of its own.
    if ((cache_.worldValid & cache_.drawable) && quadIsCurrent() && renderer) [[likely]] {
        if (!sameBits(cache_.worldTransform, nodeToWorld)) moveCorners(nodeToWorld);
        if (renderer->appendWorldQuad(cache_.material, cache_.worldQuad)) [[likely]]
            return;
    }
    drawChanged(renderer, nodeToWorld);
}

void Sprite::drawChanged(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!quadIsCurrent()) rebuildQuad();
    if (!cache_.drawable || !renderer) return;
    if (!cache_.worldValid || !sameBits(cache_.worldTransform, nodeToWorld))
        moveCorners(nodeToWorld);
    renderer->drawWorldQuad(cache_.material, cache_.worldQuad);
}

}  // namespace eng
