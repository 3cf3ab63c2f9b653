#pragma once
// What both backends share: draws of one material gather in a DrawBatch and go
// out as one call when the material changes or the batch fills, and the frame's
// figures are counted. A backend says what "going out" means (flush).
#include "render/DrawBatch.h"
#include "render/Renderer.h"

namespace eng {

class BatchingRenderer : public Renderer {
public:
    BatchingRenderer() {
        openBatch_ = &batch_;
        batch_.countCommandsIn(&stats_.commands);
    }
    BatchingRenderer(const BatchingRenderer&) = delete;
    BatchingRenderer& operator=(const BatchingRenderer&) = delete;

    void drawQuads(const Material& material, const Quad* quads, int count,
                   const AffineTransform& xf) override {
        if (count <= 0) return;
        ++stats_.commands;
        batch_.addQuads(material, quads, count, &xf, [this] { flush(); });
    }
    void drawWorldQuads(const Material& material, const Quad* quads, int count) override {
        // One sprite joining the batch it belongs to: the path a calm screen
        // takes for nearly every draw, kept free of the general one's set-up.
        if (count == 1 && batch_.tryAppendWorldQuad(material, *quads)) [[likely]]
            return;
        addWorldQuads(material, quads, count);
    }
    void drawTriangles(const Material& material, const Vertex* vertices, int vertexCount,
                       const std::uint16_t* indices, int indexCount,
                       const AffineTransform& xf) override {
        if (vertexCount <= 0 || indexCount <= 0) return;
        if (batch_.addTriangles(material, vertices, vertexCount, indices, indexCount, xf,
                                [this] { flush(); }))
            ++stats_.commands;
    }
    const RenderStats& stats() const override {
        batch_.settle();
        return stats_;
    }

protected:
    [[gnu::noinline]] void addWorldQuads(const Material& material, const Quad* quads, int count) {
        if (count <= 0) return;
        ++stats_.commands;
        batch_.addQuads(material, quads, count, nullptr, [this] { flush(); });
    }
    // Sends what the batch holds (nothing when it is empty) and empties it.
    virtual void flush() = 0;

    RenderStats stats_;
    DrawBatch batch_;
};

}  // namespace eng
