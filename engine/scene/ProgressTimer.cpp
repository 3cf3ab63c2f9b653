/*
 * Shows part of a sprite's picture according to a percentage, as a growing rectangle or as a sweep
 * around a midpoint. The revealed part is first worked out as points in a unit square with its
 * origin at the bottom left; drawing then maps those points onto the sprite's quad and joins them
 * into triangles. The point order differs between the two types, and the triangle indices depend
 * on it. The sprite is not made a child here, so enter, exit and cleanup are passed on by hand
 * while it has no parent.
 */
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Setting the same sprite again neither restarts it nor reads its content size afresh.
    if (sprite == sprite_.get()) return;
    // A picture that sits in the tree elsewhere has its own life there.
    if (sprite_ && running_ && !sprite_->getParent() && sprite_->isRunning()) sprite_->onExit();
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
    if (sprite_ && running_ && !sprite_->getParent() && !sprite_->isRunning()) sprite_->onEnter();
}

void ProgressTimer::onEnter() {
    Node::onEnter();
    if (sprite_ && running_ && !sprite_->getParent() && !sprite_->isRunning()) sprite_->onEnter();
}

void ProgressTimer::onExit() {
    // The picture exits before the timer does, the reverse of the order in onEnter.
    if (sprite_ && !sprite_->getParent() && sprite_->isRunning()) sprite_->onExit();
    Node::onExit();
}

void ProgressTimer::cleanup() {
    if (sprite_ && !sprite_->getParent()) sprite_->cleanup();
    Node::cleanup();
}

void ProgressTimer::setPercentage(float percentage) {
    // A NaN from a caller's division shows nothing rather than garbage.
    percentage_ = std::isnan(percentage) ? 0.f : std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

std::vector<Vec2> ProgressTimer::revealedShape() const {
    std::vector<Vec2> fan;
    fillRevealedShape(fan);
    return fan;
}

void ProgressTimer::fillRevealedShape(std::vector<Vec2>& fan) const {
    fan.clear();
    const float alpha = percentage_ / 100.f;
    if (alpha <= 0) return;
    const Vec2 m = midpoint_;
    if (type_ == ProgressTimerType::Bar) {
        // A rate of 0 keeps the axis at full length and a rate of 1 follows the percentage: 25% at
        // rate 0.5 gives 0.5 + 0.125 = 0.625.
        auto extent = [alpha](float rate) { return (1 - rate) + rate * alpha; };
        float ex = std::clamp(extent(barChangeRate_.x), 0.f, 1.f),
              ey = std::clamp(extent(barChangeRate_.y), 0.f, 1.f);
        // The midpoint divides the hidden part between both sides: with m.x 0.5 and ex 0.25 the
        // bar spans 0.375 to 0.625.
        float x0 = m.x * (1 - ex), y0 = m.y * (1 - ey);
        fan.insert(fan.end(), {{x0, y0}, {x0 + ex, y0}, {x0, y0 + ey}, {x0 + ex, y0 + ey}});
        return;
    }
    // Radial: angles are measured from 12 o'clock in the sweep's direction.
    const float s = reverse_ ? -1.f : 1.f;
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    auto angleOf = [&](Vec2 p) {
        // With x as the first argument, 0 points up and angles grow clockwise; s mirrors x for the
        // reverse sweep.
        float a = std::atan2(s * (p.x - m.x), p.y - m.y);
        return a < 0 ? a + kTwoPi : a;
    };
    const float end = alpha * kTwoPi;
    struct Corner {
        float angle;
        Vec2 p;
    };
    Corner corners[4];
    int count = 0;
    // A corner that coincides with the midpoint has no direction from it, so it gets no angle.
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}})
        if (c != m) corners[count++] = {angleOf(c), c};
    std::sort(corners, corners + count,
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    fan.push_back(m);
    // The sweep starts here, so a corner at angle 0, on this same ray, is left out below.
    fan.push_back({m.x, 1});
    for (int i = 0; i < count; ++i)
        if (corners[i].angle > 0 && corners[i].angle < end) fan.push_back(corners[i].p);
    // Where the sweep's edge leaves the picture.
    Vec2 d{s * std::sin(end), std::cos(end)};
    // The direction has length 1, so at least one test below replaces this maximum; the smallest t
    // is the first edge hit. At 25% from the centre, d is about (1, 0), t is 0.5 and the fan ends
    // at (1, 0.5).
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    Vec2 e = m + d * t;
    fan.push_back({std::clamp(e.x, 0.f, 1.f), std::clamp(e.y, 0.f, 1.f)});
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !sprite_) return;
    // Scratch vectors the timer keeps, so a frame allocates nothing.
    std::vector<Vec2>& shape = shape_;
    fillRevealedShape(shape);
    if (shape.empty()) return;
    // The picture's own quad gives positions and texture coordinates; any
    // point inside it is interpolated from its corners.
    Quad q = sprite_->currentQuad();
    Color3B sc = sprite_->getColor();
    const std::uint8_t a =
        static_cast<std::uint8_t>(displayedOpacity_ * sprite_->getOpacity() / 255);
    Color4B c{static_cast<std::uint8_t>(sc.r * displayedColor_.r / 255),
              static_cast<std::uint8_t>(sc.g * displayedColor_.g / 255),
              static_cast<std::uint8_t>(sc.b * displayedColor_.b / 255), a};
    Texture2D* tex = sprite_->drawnTexture();
    // Premultiplied texels already carry their alpha, so the tint must be scaled by its own alpha
    // too.
    if (!tex || tex->hasPremultipliedAlpha()) {
        c.r = static_cast<std::uint8_t>(c.r * a / 255);
        c.g = static_cast<std::uint8_t>(c.g * a / 255);
        c.b = static_cast<std::uint8_t>(c.b * a / 255);
    }
    auto vertexAt = [&](Vec2 n) {
        // Three corners suffice because the quad is taken to be a parallelogram; the top right one
        // is never read.
        Vec2 pos = q.bl.pos + (q.br.pos - q.bl.pos) * n.x + (q.tl.pos - q.bl.pos) * n.y;
        Vec2 uv = q.bl.uv + (q.br.uv - q.bl.uv) * n.x + (q.tl.uv - q.bl.uv) * n.y;
        return Vertex{pos, c, uv};
    };
    std::vector<Vertex>& vertices = vertices_;
    vertices.clear();
    for (Vec2 n : shape) vertices.push_back(vertexAt(n));
    std::vector<std::uint16_t>& indices = indices_;
    indices.clear();
    if (type_ == ProgressTimerType::Bar) {
        indices.insert(indices.end(), {0, 1, 2, 2, 1, 3});
    } else {
        // Every triangle shares the midpoint, point 0: four points give 0,1,2 and 0,2,3.
        for (std::uint16_t i = 1; std::size_t{i} + 1 < vertices.size(); ++i)
            indices.insert(indices.end(), {0, i, std::uint16_t(i + 1)});
    }
    Material m{tex, sprite_->getBlendFunc(), tex ? ShaderKind::TextureColor : ShaderKind::Color};
    renderer->drawTriangles(m, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                            static_cast<int>(indices.size()), nodeToWorld);
}

}  // namespace eng
