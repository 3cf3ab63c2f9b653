/*
 * Gives the drawing calls empty bodies and the queries fixed answers, so a derived test class
 * compiles with just the overrides it needs.
 */
#pragma once
// A renderer that draws and keeps nothing: a test derives from it and
// overrides only the calls it looks at.
#include "render/Image.h"
#include "render/Renderer.h"

namespace rendertest {

class QuietRenderer : public eng::Renderer {
public:
    // The size given here is the answer to both size queries for the renderer's whole life.
    explicit QuietRenderer(eng::Size screen = {720, 1280}) : screen_(screen) {}

    void drawQuads(const eng::Material&, const eng::Quad*, int,
                   const eng::AffineTransform&) override {}
    void drawTriangles(const eng::Material&, const eng::Vertex*, int, const std::uint16_t*, int,
                       const eng::AffineTransform&) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void setClearColor(const eng::Color4F&) override {}
    eng::Size screenSize() const override { return screen_; }
    // Pushing a render target records nothing, so this stays the screen's size even between push
    // and pop.
    eng::Size currentTargetSize() const override { return screen_; }
    void pushRenderTarget(eng::RenderTarget*, std::optional<eng::Color4F>) override {}
    void popRenderTarget() override {}
    void clear(const eng::Color4F&) override {}
    void beginStencilWrite(float, bool) override {}
    void beginStencilTest() override {}
    void endStencil() override {}
    // An empty image, whichever target is asked for.
    eng::Image readPixels(eng::RenderTarget*, bool) override { return {}; }
    // No call here updates the counters, so they keep their initial values.
    const eng::RenderStats& stats() const override { return stats_; }

private:
    eng::Size screen_;
    eng::RenderStats stats_;
};

}  // namespace rendertest
