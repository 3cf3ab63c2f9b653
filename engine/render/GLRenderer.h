#pragma once
// The OpenGL ES 2 backend: shaders, one streaming vertex and index buffer,
// framebuffer objects with a stencil buffer for render targets, and nothing of
// desktop GL, so the same code draws on a phone.
#include <functional>
#include <memory>
#include <vector>

#include "base/RefPtr.h"
#include "render/BatchingRenderer.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"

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

    // What warmUp draws with: small textures of the kinds the sheets, labels
    // and canvases are (the rasteriser's code depends on the kind, not the
    // size) and a small render target. Made and freed on the main thread, as
    // every object the engine counts is; only drawn with on another.
    struct WarmUpPictures {
        RefPtr<Texture2D> powerOfTwo, other;
        RefPtr<RenderTarget> canvas;
        static WarmUpPictures make();
    };
    // Draws, on whatever thread holds the context, the kinds of draw a frame
    // is made of (each program under the usual blends, on the screen and
    // into a render target), after a frame's clear. A software rasteriser
    // builds its code for each such kind the first time it is drawn, and
    // touches its buffers for the first time in the first frame; a context
    // opened ahead of its first frame pays for that here instead. `stop` is
    // asked before each draw: true ends the warm-up at once (the frame is
    // wanted now; the clear is still sent, to be rasterised meanwhile).
    // Nothing is waited for. What it drew stays until a frame clears it.
    void warmUp(const WarmUpPictures& pictures, const std::function<bool()>& stop);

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
    Program texProgram_, stencilProgram_;
    unsigned vbo_ = 0, ibo_ = 0;
    std::optional<BlendFunc> blend_;
    unsigned whiteTexture_ = 0;
};

}  // namespace eng
