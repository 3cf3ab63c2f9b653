#pragma once
// A renderer without a GPU: it batches exactly like the GL backend and records
// every draw call it would have made, so node tests can check what is drawn,
// where, with which texture and blend function, and how many calls it takes.
#include <vector>

#include "render/BatchingRenderer.h"

namespace eng {

struct DrawRecord {
    const Texture2D* texture = nullptr;  // identity only; may be gone by now
    BlendFunc blend;
    ShaderKind shader = ShaderKind::TextureColor;
    int vertices = 0;
    int indices = 0;
    Rect bounds;                           // world-space box around the vertices
    const RenderTarget* target = nullptr;  // null: the screen
    int stencilLevel = 0;                  // clipping levels in force
    bool stencilWrite = false;             // drawn into the stencil, not in colour
};

class NullRenderer : public BatchingRenderer {
public:
    explicit NullRenderer(Size screen = {720, 1280}) : screen_(screen) {}

    void beginFrame() override;
    void endFrame() override;
    void setClearColor(const Color4F& color) override { clearColor_ = color; }
    Size screenSize() const override { return screen_; }
    Size currentTargetSize() const override;

    void pushRenderTarget(RenderTarget* target,
                          std::optional<Color4F> clear = std::nullopt) override;
    void popRenderTarget() override;
    void clear(const Color4F& color) override;

    void beginStencilWrite(float alphaThreshold, bool inverted) override;
    void beginStencilTest() override;
    void endStencil() override;

    // A transparent image of the target's size: the shape is right, the
    // pixels are not drawn.
    Image readPixels(RenderTarget* target, bool flipY) override;

    // The draw calls of the current frame, in order (after endFrame, of the last).
    const std::vector<DrawRecord>& records() const { return records_; }
    // A renderer nobody asks for its records (a headless run, a benchmark)
    // only counts: no records, so no pass over each batch for its bounds.
    // Its batches then only count their vertices (see discardsVertices()).
    void setRecording(bool recording) {
        recording_ = recording;
        batch_.setCountOnly(!recording);
        discardsVertices_ = !recording;
    }
    bool isRecording() const { return recording_; }
    int clears() const { return clears_; }

private:
    void flush() override;

    Size screen_;
    Color4F clearColor_{0, 0, 0, 1};
    std::vector<DrawRecord> records_;
    std::vector<RenderTarget*> targets_;
    int stencilLevel_ = 0;
    bool stencilWrite_ = false;
    int clears_ = 0;
    bool recording_ = true;
};

}  // namespace eng
