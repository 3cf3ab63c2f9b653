#pragma once
// The OpenGL ES 2 backend: shaders, one streaming vertex and index buffer,
// framebuffer objects with a stencil buffer for render targets, and nothing of
// desktop GL, so the same code draws on a phone.
#include <memory>
#include <vector>

#include "render/BatchingRenderer.h"

namespace eng {

class GLView;

class GLRenderer : public BatchingRenderer {
public:
    // Needs the view's context to be current. Null (one log line) when the
    // shaders cannot be built; the caller can fall back to the null renderer.
    static std::unique_ptr<GLRenderer> create(const GLView& view);
    ~GLRenderer() override;

    // The screen changed size (a resized window): the design size is the
    // projection, the drawable size in pixels the viewport, from the next draw.
    void resizeScreen(const Size& design, int drawableWidth, int drawableHeight);

    void beginFrame() override;
    void endFrame() override;
    void setClearColor(const Color4F& color) override { clearColor_ = color; }
    Size screenSize() const override { return design_; }
    Size currentTargetSize() const override;

    void pushRenderTarget(RenderTarget* target,
                          std::optional<Color4F> clear = std::nullopt) override;
    void popRenderTarget() override;
    void clear(const Color4F& color) override;

    void beginStencilWrite(float alphaThreshold, bool inverted) override;
    void beginStencilTest() override;
    void endStencil() override;

    Image readPixels(RenderTarget* target, bool flipY) override;

    // Waits until the GPU has drawn everything sent so far (benchmarks only:
    // a frame never needs to wait).
    void finish();

private:
    struct Program {
        unsigned id = 0;
        int mvp = -1, texture = -1, repeat = -1, threshold = -1, useTexture = -1;
    };
    struct StencilLevel {
        float threshold = 0;
        bool writing = false;
        bool inverted = false;
    };
    struct TargetState {
        RenderTarget* target = nullptr;  // null: the screen
        std::vector<StencilLevel> stencil;
    };

    GLRenderer() = default;
    bool init(const GLView& view);
    bool buildProgram(Program& p, const char* fragmentSource);
    void flush() override;
    // Depth, culling and scissor off, blending on: what every draw assumes.
    void setFixedState();
    void bindTarget(const TargetState& t);
    void applyStencil(const TargetState& t);
    bool prepareTexture(Texture2D* texture);
    bool prepareTarget(RenderTarget* target);
    void setBlend(BlendFunc blend);
    TargetState& current() { return targets_.back(); }

    Size design_;
    int drawableW_ = 0, drawableH_ = 0;
    unsigned generation_ = 0;
    Color4F clearColor_{0, 0, 0, 1};
    std::vector<TargetState> targets_;
    Program texProgram_, colorProgram_, stencilProgram_;
    unsigned vbo_ = 0, ibo_ = 0;
    std::optional<BlendFunc> blend_;
    unsigned whiteTexture_ = 0;
};

}  // namespace eng
