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

#include "render/PlainBuffer.h"
#include "render/Renderer.h"

namespace eng {

class DrawBatch {
public:
    // 16-bit indices cap one batch at 65 536 vertices.
    static constexpr int kMaxVertices = 65536;

    // True when draws of `material` with that many more vertices can join the
    // batch; otherwise the owner flushes first.
    bool accepts(const Material& material, int vertexCount) const {
        settle();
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
        if (countOnly_) {
            // Only the room goes down: what it took is counted when anyone
            // looks (see settle()).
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
        if (commands_) ++*commands_;
        return true;
    }
    // Where the quads that join through tryAppendWorldQuad are counted as
    // draw commands (a renderer's figures).
    void countCommandsIn(int* commands) { commands_ = commands; }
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

    bool empty() const {
        settle();
        return indexCount_ == 0;
    }
    const Material& material() const { return material_; }
    const Vertex* vertices() const { return vertices_.get(); }
    int vertexCount() const {
        settle();
        return vertexCount_;
    }
    const std::uint16_t* indices() const { return indices_.get(); }
    int indexCount() const {
        settle();
        return indexCount_;
    }
    // Counts the quads a count-only batch took since it last counted them.
    void settle() const {
        if (!countOnly_ || settledRoom_ == quadRoom_) return;
        const int taken = settledRoom_ - quadRoom_;
        settledRoom_ = quadRoom_;
        vertexCount_ += 4 * taken;
        indexCount_ += 6 * taken;
        if (commands_) *commands_ += taken;
    }
    // The world-space box around every vertex of the batch (a pass over the
    // vertices: only for those who look at it).
    Rect bounds() const;
    // Anything not yet counted goes with the rest: its frame's figures are over.
    void reset() {
        vertexCount_ = 0;
        indexCount_ = 0;
        quadRoom_ = settledRoom_ = 0;
        countOnly_ = countOnlyWanted_;
    }

private:
    // Room for that many more vertices and indices; returns where they go.
    Vertex* growVertices(int more);
    std::uint16_t* growIndices(int more);

    Material material_;
    PlainBuffer<Vertex> vertices_;
    PlainBuffer<std::uint16_t> indices_;
    // Mutable: counting what a count-only batch took (settle()) is no change
    // to what it holds.
    mutable int vertexCount_ = 0;
    int vertexCapacity_ = 0;
    mutable int indexCount_ = 0;
    int indexCapacity_ = 0;
    // Quads the fast path may still add without growing or passing the
    // limit; zero while the batch is empty (the material is not set yet).
    int quadRoom_ = 0;
    // quadRoom_ when the count-only batch last counted what it took.
    mutable int settledRoom_ = 0;
    int* commands_ = nullptr;
    bool countOnly_ = false, countOnlyWanted_ = false;
    void updateRoom();
};

inline bool Renderer::appendWorldQuad(const Material& material, const Quad& quad) {
    return openBatch_ && openBatch_->tryAppendWorldQuad(material, quad);
}

inline void Renderer::drawWorldQuad(const Material& material, const Quad& quad) {
    if (!appendWorldQuad(material, quad)) drawWorldQuads(material, &quad, 1);
}

}  // namespace eng
