#pragma once
// The vertices and indices of draws that share one material, already moved to
// world space, waiting to go out as one draw call. Both backends batch through
// this so the null renderer counts exactly what the GL one sends.
//
// The buffers only ever grow (geometrically, and at most once per append);
// every vertex and index is written straight into its place, never built on
// the stack and copied in.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "render/Renderer.h"

namespace eng {

class DrawBatch {
public:
    // 16-bit indices cap one batch at 65 536 vertices.
    static constexpr int kMaxVertices = 65536;

    // True when draws of `material` with that many more vertices can join the
    // batch; otherwise the owner flushes first.
    bool accepts(const Material& material, int vertexCount) const {
        return empty() ||
               (normalized(material) == material_ && vertexCount_ + vertexCount <= kMaxVertices);
    }
    // Adds quads, calling flush() whenever the batch must go out first (a new
    // material, or a full buffer: a very large call goes out in pieces). A
    // null transform means the quads are in world space already.
    template <class Flush>
    void addQuads(const Material& material, const Quad* quads, int count, const AffineTransform* xf,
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
    // The common case of a sprite in world space joining a batch of its
    // material with room to spare, inline; false (nothing added) otherwise,
    // and the caller takes the general path.
    bool tryAppendWorldQuad(const Material& material, const Quad& quad) {
        if (quadRoom_ <= 0 || material.texture != material_.texture ||
            !(material.blend == material_.blend) || material.shader != material_.shader)
            return false;
        if (countOnly_) [[unlikely]] {
            vertexCount_ += 4;
            indexCount_ += 6;
            --quadRoom_;
            return true;
        }
        const auto b = static_cast<std::uint64_t>(vertexCount_);
        std::memcpy(static_cast<void*>(vertices_.get() + vertexCount_), &quad, sizeof(Quad));
        // (b, b+1, b+2) and (b+2, b+1, b+3), written as two stores.
        static_assert(std::endian::native == std::endian::little, "indices packed low first");
        const std::uint64_t first = b | (b + 1) << 16 | (b + 2) << 32 | (b + 2) << 48;
        const auto second = static_cast<std::uint32_t>((b + 1) | (b + 3) << 16);
        std::memcpy(indices_.get() + indexCount_, &first, sizeof first);
        std::memcpy(indices_.get() + indexCount_ + 4, &second, sizeof second);
        vertexCount_ += 4;
        indexCount_ += 6;
        --quadRoom_;
        return true;
    }
    // `xf` null: the quads are in world space already. A count-only batch
    // reads neither the quads nor the transform (`quads` may be null).
    void appendQuads(const Material& material, const Quad* quads, int count,
                     const AffineTransform* xf);
    void appendQuads(const Material& material, const Quad* quads, int count,
                     const AffineTransform& xf) {
        appendQuads(material, quads, count, &xf);
    }
    void appendTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                         const std::uint16_t* indices, int indexCount, const AffineTransform& xf);

    // A batch whose vertices nobody looks at (a null renderer keeping no
    // records) only counts them: it takes the same draws, in the same pieces,
    // with the same counts, but writes no vertex or index. vertices(),
    // indices() and bounds() are then meaningless. A batch holding draws
    // changes mode at its next reset.
    void setCountOnly(bool countOnly) {
        countOnlyWanted_ = countOnly;
        if (empty()) reset();
    }
    bool isCountOnly() const { return countOnly_; }

    bool empty() const { return indexCount_ == 0; }
    const Material& material() const { return material_; }
    const Vertex* vertices() const { return vertices_.get(); }
    int vertexCount() const { return vertexCount_; }
    const std::uint16_t* indices() const { return indices_.get(); }
    int indexCount() const { return indexCount_; }
    // The world-space box around every vertex of the batch (a pass over the
    // vertices: only for those who look at it).
    Rect bounds() const;
    void reset() {
        vertexCount_ = 0;
        indexCount_ = 0;
        quadRoom_ = 0;
        countOnly_ = countOnlyWanted_;
    }

private:
    // Plain storage: written before it is read, so never constructed first.
    struct Storage {
        void operator()(void* p) const { ::operator delete(p); }
    };
    template <class T>
    using Buffer = std::unique_ptr<T[], Storage>;
    template <class T>
    static void grow(Buffer<T>& buffer, int used, int& capacity, int needed);

    // Room for that many more vertices and indices; returns where they go.
    Vertex* growVertices(int more);
    std::uint16_t* growIndices(int more);

    Material material_;
    Buffer<Vertex> vertices_;
    Buffer<std::uint16_t> indices_;
    int vertexCount_ = 0, vertexCapacity_ = 0;
    int indexCount_ = 0, indexCapacity_ = 0;
    // Quads the fast path may still add without growing or passing the
    // limit; zero while the batch is empty (the material is not set yet).
    int quadRoom_ = 0;
    bool countOnly_ = false, countOnlyWanted_ = false;
    void updateRoom();
};

inline void Renderer::drawWorldQuad(const Material& material, const Quad& quad) {
    if (openBatch_ && openBatch_->tryAppendWorldQuad(material, quad)) [[likely]] {
        ++*commandCount_;
        return;
    }
    drawWorldQuads(material, &quad, 1);
}

}  // namespace eng
