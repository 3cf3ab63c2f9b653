/*
 * Breaks every shape down into plain triangles in the node's own coordinates and keeps them until
 * clear(). Polygons become a fan plus border segments, a segment becomes a quad plus two dots, and
 * a dot becomes a ring of triangles, so all of them end in addTriangle. draw sends the whole list
 * at once and applies the node's opacity on the way, leaving the stored colours as they were.
 */
#include "scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Colours are stored premultiplied, to go with the premultiplied blend.
Color4B premultiplied(const Color4F& c) {
    auto b = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    // Alpha is clamped before it scales the colour, so no channel can end up above alpha: red 1 at
    // alpha 0.5 is stored as 128 with alpha 128.
    float a = std::clamp(c.a, 0.f, 1.f);
    return {b(c.r * a), b(c.g * a), b(c.b * a), b(a)};
}
}  // namespace

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    // 16-bit indices: shapes past a batch's worth of vertices are dropped.
    if (vertices_.size() + 3 > 65535) return;
    // Vertices are not shared between triangles, so the limit is 21845 triangles. A shape that
    // reaches it midway keeps the triangles already added.
    auto base = static_cast<std::uint16_t>(vertices_.size());
    vertices_.push_back({a, color, {}});
    vertices_.push_back({b, color, {}});
    vertices_.push_back({c, color, {}});
    indices_.insert(indices_.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2)});
}

void DrawNode::addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    Color4B f = premultiplied(fill);
    // A fan around the first point, which is why the polygon must be convex: five points give
    // 0-1-2, 0-2-3 and 0-3-4. A fully transparent fill adds nothing, but the border is still
    // drawn.
    if (f.a > 0)
        for (int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], f);
    if (borderWidth > 0) {
        for (int i = 0; i < count; ++i)
            drawSegment(points[i], points[(i + 1) % count], borderWidth * 0.5f, border);
    }
}

void DrawNode::drawDot(Vec2 position, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Color4B c = premultiplied(color);
    constexpr int kSides = 24;
    // Each dot costs 72 vertices, and a segment with its quad and two round ends 150, which counts
    // towards the limit in addTriangle.
    for (int i = 0; i < kSides; ++i) {
        float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
        float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSides;
        addTriangle(position, position + Vec2{std::cos(a0), std::sin(a0)} * radius,
                    position + Vec2{std::cos(a1), std::sin(a1)} * radius, c);
    }
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Vec2 dir = (to - from).normalized();
    Vec2 n = Vec2{-dir.y, dir.x} * radius;
    Color4B c = premultiplied(color);
    // Two equal points have no direction to build a quad along, so only the dots are drawn.
    if (from != to) addQuad(from + n, to + n, to - n, from - n, c);
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || indices_.empty()) return;
    const Vertex* v = vertices_.data();
    std::vector<Vertex> faded;
    if (displayedOpacity_ < 255) {
        // Fades a copy, since the opacity may change again. The colours are premultiplied, so all
        // four channels shrink together: 200 at opacity 128 becomes 100.
        faded = vertices_;
        for (Vertex& x : faded) {
            x.color.r = static_cast<std::uint8_t>(x.color.r * displayedOpacity_ / 255);
            x.color.g = static_cast<std::uint8_t>(x.color.g * displayedOpacity_ / 255);
            x.color.b = static_cast<std::uint8_t>(x.color.b * displayedOpacity_ / 255);
            x.color.a = static_cast<std::uint8_t>(x.color.a * displayedOpacity_ / 255);
        }
        v = faded.data();
    }
    renderer->drawTriangles({nullptr, blend_, ShaderKind::Color}, v,
                            static_cast<int>(vertices_.size()), indices_.data(),
                            static_cast<int>(indices_.size()), nodeToWorld);
}

}  // namespace eng
