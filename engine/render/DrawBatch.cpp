#include "render/DrawBatch.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
inline Vertex moved(const Vertex& v, const AffineTransform& xf) {
    return {xf.apply(v.pos), v.color, v.uv};
}
}  // namespace

void DrawBatch::appendQuads(const Material& material, const Quad* quads, int count,
                            const AffineTransform& xf) {
    assert(accepts(material, count * 4));
    material_ = normalized(material);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.reserve(vertices_.size() + static_cast<size_t>(count) * 4);
    indices_.reserve(indices_.size() + static_cast<size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        vertices_.push_back(moved(q.bl, xf));
        vertices_.push_back(moved(q.br, xf));
        vertices_.push_back(moved(q.tl, xf));
        vertices_.push_back(moved(q.tr, xf));
        auto b = static_cast<std::uint16_t>(base + static_cast<std::uint32_t>(i) * 4);
        const std::uint16_t idx[6] = {b,
                                      static_cast<std::uint16_t>(b + 1),
                                      static_cast<std::uint16_t>(b + 2),
                                      static_cast<std::uint16_t>(b + 2),
                                      static_cast<std::uint16_t>(b + 1),
                                      static_cast<std::uint16_t>(b + 3)};
        indices_.insert(indices_.end(), idx, idx + 6);
    }
}

void DrawBatch::appendTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                                const std::uint16_t* indices, int indexCount,
                                const AffineTransform& xf) {
    assert(accepts(material, vertexCount));
    material_ = normalized(material);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i) vertices_.push_back(moved(vertices[i], xf));
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
}

bool DrawBatch::validTriangles(int vertexCount, const std::uint16_t* indices, int indexCount) {
    bool ok = vertexCount > 0 && vertexCount <= kMaxVertices && indices && indexCount % 3 == 0;
    for (int i = 0; ok && i < indexCount; ++i) ok = indices[i] < vertexCount;
    assert(ok && "triangles with an index outside their vertices, or too many vertices");
    return ok;
}

Rect DrawBatch::bounds() const {
    if (vertices_.empty()) return {};
    float minX = vertices_[0].pos.x, maxX = minX, minY = vertices_[0].pos.y, maxY = minY;
    for (const Vertex& v : vertices_) {
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y);
        maxY = std::max(maxY, v.pos.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
