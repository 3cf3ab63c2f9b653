/*
 * Gathers quads and triangles of one material into shared vertex and index buffers. The append
 * methods first settle the counts, then place the corners, rebase the indices onto the vertices
 * already there and last refresh the quad room. In count-only mode the counts advance but nothing
 * is written.
 */
#include "render/DrawBatch.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace eng {

namespace {
// A first batch big enough for a busy screen, so growing is rare.
constexpr int kFirstVertices = 4096;

}  // namespace

// Counts the new vertices in before they are written, so the caller has to fill them all. The
// pointer holds only until the next growth.
Vertex* DrawBatch::growVertices(int more) {
    if (vertexCount_ + more > vertexCapacity_)
        growPlainBuffer(vertices_, int{vertexCount_}, vertexCapacity_, vertexCount_ + more,
                        kFirstVertices);
    Vertex* at = vertices_.get() + vertexCount_;
    vertexCount_ += more;
    return at;
}

std::uint16_t* DrawBatch::growIndices(int more) {
    if (indexCount_ + more > indexCapacity_)
        growPlainBuffer(indices_, int{indexCount_}, indexCapacity_, indexCount_ + more,
                        kFirstVertices);
    std::uint16_t* at = indices_.get() + indexCount_;
    indexCount_ += more;
    return at;
}

// Finds how many more quads fit without growing either buffer. With 400 vertices and 600 indices
// used and room for 4096 of each, vertices allow 924 and indices 582, so the room is 582. Counting
// alone is bound by the vertex limit only.
void DrawBatch::updateRoom() {
    if (countOnly_) {
        quadRoom_ = settledRoom_ = (kMaxVertices - vertexCount_) / 4;
        return;
    }
    const int byVertices = (std::min(vertexCapacity_, kMaxVertices) - vertexCount_) / 4;
    const int byIndices = (indexCapacity_ - indexCount_) / 6;
    quadRoom_ = settledRoom_ = std::max(0, std::min(byVertices, byIndices));
}

void DrawBatch::appendQuads(const Material& material, const Quad* quads, int count,
                            const AffineTransform* xf) {
    settle();
    assert(accepts(material, count * 4));
    material_ = normalized(material);
    if (countOnly_) {
        vertexCount_ += count * 4;
        indexCount_ += count * 6;
        updateRoom();
        return;
    }
    // Read before growVertices, which moves vertexCount_ on. With 8 vertices in the batch, the
    // first quad's indices become 8 9 10 10 9 11.
    auto base = static_cast<std::uint16_t>(vertexCount_);
    Vertex* v = growVertices(count * 4);
    std::uint16_t* idx = growIndices(count * 6);
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "a quad is its four corners");
    // No transform means the corners are already in world space.
    if (!xf) {
        std::memcpy(static_cast<void*>(v), quads, sizeof(Quad) * static_cast<size_t>(count));
    } else {
        for (int i = 0; i < count; ++i, v += 4) {
            const Quad& q = quads[i];
            moveCorner(v[0], q.bl, *xf);
            moveCorner(v[1], q.br, *xf);
            moveCorner(v[2], q.tl, *xf);
            moveCorner(v[3], q.tr, *xf);
        }
    }
    for (int i = 0; i < count; ++i, idx += 6, base = static_cast<std::uint16_t>(base + 4)) {
        idx[0] = base;
        idx[1] = static_cast<std::uint16_t>(base + 1);
        idx[2] = static_cast<std::uint16_t>(base + 2);
        idx[3] = static_cast<std::uint16_t>(base + 2);
        idx[4] = static_cast<std::uint16_t>(base + 1);
        idx[5] = static_cast<std::uint16_t>(base + 3);
    }
    updateRoom();
}

void DrawBatch::appendTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                                const std::uint16_t* indices, int indexCount,
                                const AffineTransform& xf) {
    settle();
    assert(accepts(material, vertexCount));
    material_ = normalized(material);
    if (countOnly_) {
        vertexCount_ += vertexCount;
        indexCount_ += indexCount;
        updateRoom();
        return;
    }
    // Incoming indices count from 0 within their own vertices: with 100 already here, index 2
    // becomes 102.
    auto base = static_cast<std::uint32_t>(vertexCount_);
    Vertex* v = growVertices(vertexCount);
    std::uint16_t* idx = growIndices(indexCount);
    for (int i = 0; i < vertexCount; ++i) moveCorner(v[i], vertices[i], xf);
    for (int i = 0; i < indexCount; ++i) idx[i] = static_cast<std::uint16_t>(base + indices[i]);
    updateRoom();
}

// Indices have to form whole triangles and stay below vertexCount. An indexCount of 0 passes, so
// callers check for that themselves. Where asserts are compiled out, bad input just returns false.
bool DrawBatch::validTriangles(int vertexCount, const std::uint16_t* indices, int indexCount) {
    bool ok = vertexCount > 0 && vertexCount <= kMaxVertices && indices && indexCount % 3 == 0;
    for (int i = 0; ok && i < indexCount; ++i) ok = indices[i] < vertexCount;
    assert(ok && "triangles with an index outside their vertices, or too many vertices");
    return ok;
}

// Gives corner and size: x from 10 to 30 and y from 5 to 25 become {10, 5, 20, 20}. An empty batch
// gives a default Rect.
Rect DrawBatch::bounds() const {
    settle();
    if (vertexCount_ == 0) return {};
    const Vertex* v = vertices_.get();
    float minX = v[0].pos.x, maxX = minX, minY = v[0].pos.y, maxY = minY;
    for (int i = 1; i < vertexCount_; ++i) {
        minX = std::min(minX, v[i].pos.x);
        maxX = std::max(maxX, v[i].pos.x);
        minY = std::min(minY, v[i].pos.y);
        maxY = std::max(maxY, v[i].pos.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
