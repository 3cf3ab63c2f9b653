#pragma once
// The vertices and indices of draws that share one material, already moved to
// world space, waiting to go out as one draw call. Both backends batch through
// this so the null renderer counts exactly what the GL one sends.
#include <cstdint>
#include <vector>

#include "render/Renderer.h"

namespace eng {

class DrawBatch {
public:
    // 16-bit indices cap one batch at 65 536 vertices.
    static constexpr int kMaxVertices = 65536;

    // True when draws of `material` with that many more vertices can join the
    // batch; otherwise the owner flushes first.
    bool accepts(const Material& material, int vertexCount) const {
        return empty() || (normalized(material) == material_ &&
                           static_cast<int>(vertices_.size()) + vertexCount <= kMaxVertices);
    }
    // Adds quads, calling flush() whenever the batch must go out first (a new
    // material, or a full buffer: a very large call goes out in pieces).
    template <class Flush>
    void addQuads(const Material& material, const Quad* quads, int count, const AffineTransform& xf,
                  Flush&& flush) {
        constexpr int perBatch = kMaxVertices / 4;
        for (int done = 0; done < count;) {
            int n = count - done < perBatch ? count - done : perBatch;
            if (!accepts(material, n * 4)) flush();
            appendQuads(material, quads + done, n, xf);
            done += n;
        }
    }
    // An index outside `vertices` or more vertices than a batch holds is a
    // programmer's mistake: it asserts, and a release build drops the draw
    // rather than let the GPU read past the buffer. Returns whether it was added.
    template <class Flush>
    bool addTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                      const std::uint16_t* indices, int indexCount, const AffineTransform& xf,
                      Flush&& flush) {
        if (!validTriangles(vertexCount, indices, indexCount)) return false;
        if (!accepts(material, vertexCount)) flush();
        appendTriangles(material, vertices, vertexCount, indices, indexCount, xf);
        return true;
    }
    static bool validTriangles(int vertexCount, const std::uint16_t* indices, int indexCount);
    // A colour-only draw ignores its texture, and a draw without a texture is
    // colour-only, so equal-looking draws batch together.
    static Material normalized(Material m) {
        if (m.shader == ShaderKind::Color || !m.texture) {
            m.shader = ShaderKind::Color;
            m.texture = nullptr;
        }
        return m;
    }
    void appendQuads(const Material& material, const Quad* quads, int count,
                     const AffineTransform& xf);
    void appendTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                         const std::uint16_t* indices, int indexCount, const AffineTransform& xf);

    bool empty() const { return indices_.empty(); }
    const Material& material() const { return material_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint16_t>& indices() const { return indices_; }
    // The world-space box around every vertex of the batch.
    Rect bounds() const;
    void reset() {
        vertices_.clear();
        indices_.clear();
    }

private:
    Material material_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace eng
