#pragma once
// Filled shapes in vertex colours: polygons (with an optional border), dots
// and thick segments. Shapes stay until clear(); all go out in one draw call.
#include <cstdint>
#include <vector>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace eng {

class DrawNode : public Node {
public:
    CREATE_FUNC(DrawNode)

    // A convex polygon (points in order, either way round). A border of
    // width > 0 is drawn centred on the outline.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth = 0,
                     const Color4F& border = {0, 0, 0, 0}) {
        drawPolygon(points.data(), static_cast<int>(points.size()), fill, borderWidth, border);
    }
    void drawDot(Vec2 position, float radius, const Color4F& color);
    // A line `radius` thick on each side, with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    bool isEmpty() const { return indices_.empty(); }
    const std::vector<Vertex>& vertices() const { return vertices_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
    void addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color);  // a b c d around
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
