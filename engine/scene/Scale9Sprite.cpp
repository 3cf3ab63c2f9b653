/*
 * Draws one sprite frame as up to nine quads that share a material. The frame's trimmed size and
 * the cap insets are stored in picture pixels, and nothing is laid out until draw, which reads the
 * current content size, colour and opacity. pieceEdges cuts the node's box, fillPieces pairs those
 * cuts with the same cuts in the picture, and uvOf turns picture points into texture coordinates.
 * A renderer that discards vertices gets only the number of quads.
 */
#include "scene/Scale9Sprite.h"

#include <algorithm>

#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

namespace eng {

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    auto* s = new Scale9Sprite();
    if (!s->initWithSpriteFrame(frame, capInsets)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::create() {
    auto* s = new Scale9Sprite();
    s->Node::init();
    s->setAnchorPoint({0.5f, 0.5f});
    s->setCascadeColorEnabled(true);
    s->setCascadeOpacityEnabled(true);
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(name),
                                 capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return nullptr;
    // The whole texture becomes one frame, so a picture from a file takes the same path as one
    // from a sheet.
    return createWithSpriteFrame(SpriteFrame::create(texture, {{0, 0}, texture->getContentSize()}),
                                 capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!Node::init() || !frame) return false;
    frame_ = frame;
    // Trimmed transparent margins are left out: the insets count from the
    // picture that is really there.
    original_ = frame->getRect().size;
    Texture2D* t = frame->getTexture();
    blend_ = (!t || t->hasPremultipliedAlpha()) ? BlendFunc::alphaPremultiplied()
                                                : BlendFunc::alphaNonPremultiplied();
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // original_ must be set by now: the insets are clamped against it, and the default thirds are
    // taken from it.
    setCapInsets(capInsets);
    setContentSize(original_);
    return true;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size) {
    preferred_ = size;
    Node::setContentSize(size);
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    // Only a rectangle that is empty at the origin means thirds: a 30x30 picture gets 10 on each
    // side. One such as {15, 15, 0, 0} is taken as given, with a middle of no width. For {4, 5,
    // 20, 18} the right inset is 30 - 24 = 6 and the bottom 30 - 23 = 7.
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2{}) {
        insets_ = {original_.width / 3, original_.height / 3, original_.width / 3,
                   original_.height / 3};
        return;
    }
    setInsets(insets.origin.x, insets.origin.y, original_.width - insets.getMaxX(),
              original_.height - insets.getMaxY());
}

void Scale9Sprite::setInsets(float left, float top, float right, float bottom) {
    // Insets that overlap or leave the picture are pulled back inside it.
    left = std::clamp(left, 0.f, original_.width);
    // Left is settled first, so right gets what remains and the upper bound cannot be negative:
    // width 30 with left 20 and right 15 gives right 10 and an empty middle.
    right = std::clamp(right, 0.f, original_.width - left);
    top = std::clamp(top, 0.f, original_.height);
    bottom = std::clamp(bottom, 0.f, original_.height - top);
    insets_ = {left, top, original_.width - left - right, original_.height - top - bottom};
}

// The other three insets pass through the clamp again. A large left inset therefore pushes the
// right one back, while a large right inset stops at the left one; top and bottom behave the same
// way.
void Scale9Sprite::setInsetLeft(float v) {
    setInsets(v, getInsetTop(), getInsetRight(), getInsetBottom());
}
void Scale9Sprite::setInsetTop(float v) {
    setInsets(getInsetLeft(), v, getInsetRight(), getInsetBottom());
}
void Scale9Sprite::setInsetRight(float v) {
    setInsets(getInsetLeft(), getInsetTop(), v, getInsetBottom());
}
void Scale9Sprite::setInsetBottom(float v) {
    setInsets(getInsetLeft(), getInsetTop(), getInsetRight(), v);
}

// Needs a frame; fillPieces checks for it first. For a turned frame the rectangle keeps the
// picture's own width and height: a 40x20 picture at (100, 50) has its top-left at sheet pixel
// (120, 50) and its bottom-right at (100, 90).
Vec2 Scale9Sprite::uvOf(float px, float py) const {
    Texture2D* t = frame_->getTexture();
    const float tw = t ? static_cast<float>(t->pixelsWide()) : 1.f;
    const float th = t ? static_cast<float>(t->pixelsHigh()) : 1.f;
    const Rect& r = frame_->getRect();
    if (!frame_->isRotated()) return {(r.origin.x + px) / tw, (r.origin.y + py) / th};
    // Turned clockwise in the sheet: the picture's top edge is the region's right edge.
    return {(r.origin.x + r.size.height - py) / tw, (r.origin.y + px) / th};
}

std::vector<Quad> Scale9Sprite::pieces() const {
    std::vector<Quad> out;
    fillPieces(out);
    return out;
}

void Scale9Sprite::pieceEdges(float xs[4], float ys[4]) const {
    const float W = original_.width, H = original_.height;
    float L = insets_.origin.x, R = W - insets_.getMaxX();
    float T = insets_.origin.y, B = H - insets_.getMaxY();
    // Smaller than its corners: the corners shrink together rather than overlap.
    const float w = contentSize_.width, h = contentSize_.height;
    // Each axis shrinks on its own: insets of 10 and 10 in a width of 15 scale by 0.75, giving
    // edges 0, 7.5, 7.5, 15 and no middle column. The second test keeps a zero sum out of the
    // division.
    float sx = (L + R > w && L + R > 0) ? w / (L + R) : 1.f;
    float sy = (T + B > h && T + B > 0) ? h / (T + B) : 1.f;
    xs[0] = 0, xs[1] = L * sx, xs[2] = w - R * sx, xs[3] = w;
    ys[0] = 0, ys[1] = B * sy, ys[2] = h - T * sy, ys[3] = h;  // node rows, bottom up
}

int Scale9Sprite::pieceCount() const {
    float xs[4], ys[4];
    pieceEdges(xs, ys);
    int n = 0;
    // This is the same test fillPieces uses to skip a piece; the two must agree, or the reported
    // count would differ from the quads really drawn.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) n += xs[i + 1] - xs[i] > 0 && ys[j + 1] - ys[j] > 0;
    return n;
}

void Scale9Sprite::fillPieces(std::vector<Quad>& out) const {
    out.clear();
    if (!frame_) return;
    const float W = original_.width, H = original_.height;
    const float L = insets_.origin.x, R = W - insets_.getMaxX();
    const float T = insets_.origin.y, B = H - insets_.getMaxY();
    float xs[4], ys[4];
    pieceEdges(xs, ys);
    // These cuts use the unscaled insets, so a shrunken corner still shows its whole part of the
    // picture, only squeezed.
    const float pxs[4] = {0, L, W - R, W};
    const float pys[4] = {H, H - B, T, 0};  // the same rows in the picture, from its top

    const std::uint8_t a = displayedOpacity_;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, a};
    Texture2D* t = frame_->getTexture();
    // The tint follows the texture's alpha, not blend_, so setBlendFunc does not change it. Red
    // 200 at opacity 128 becomes 200 * 128 / 255 = 100, rounded down.
    if (!t || t->hasPremultipliedAlpha()) {
        c.r = static_cast<std::uint8_t>(c.r * a / 255);
        c.g = static_cast<std::uint8_t>(c.g * a / 255);
        c.b = static_cast<std::uint8_t>(c.b * a / 255);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A zero inset or a squeezed-out middle leaves a column or row without area, so fewer
            // than nine quads may come out.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.push_back({{{xs[i], ys[j]}, c, uvOf(pxs[i], pys[j])},
                           {{xs[i + 1], ys[j]}, c, uvOf(pxs[i + 1], pys[j])},
                           {{xs[i], ys[j + 1]}, c, uvOf(pxs[i], pys[j + 1])},
                           {{xs[i + 1], ys[j + 1]}, c, uvOf(pxs[i + 1], pys[j + 1])}});
        }
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !frame_) return;
    Texture2D* t = frame_->getTexture();
    const Material material{t, blend_, t ? ShaderKind::TextureColor : ShaderKind::Color};
    if (renderer->discardsVertices()) {
        // Only the count is seen: the pieces are counted, not laid out.
        if (const int n = pieceCount()) renderer->drawQuads(material, nullptr, n, nodeToWorld);
        return;
    }
    // The pieces go into a vector the sprite keeps, so a frame allocates nothing.
    std::vector<Quad>& q = drawn_;
    fillPieces(q);
    if (q.empty()) return;
    renderer->drawQuads(material, q.data(), static_cast<int>(q.size()), nodeToWorld);
}

}  // namespace eng
