#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "base/RefPtr.h"
#include "render/RenderTarget.h"

using namespace rendertest;

// A canvas drawn before the renderer has started any frame (textures built
// at start-up) blends like one drawn inside a frame.
TEST(RenderGLBeforeFrame, ACanvasBlendsBeforeTheFirstFrame) {
    auto view = qvtest::offscreenView(16, 16);
    QV_SKIP_WITHOUT_GL(view)
    auto renderer = GLRenderer::create(*view);
    ASSERT_TRUE(renderer);

    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    renderer->pushRenderTarget(target.get(), Color4F{0, 0, 1, 1});
    Quad half = quad({0, 0, 8, 8}, {255, 0, 0, 128});
    renderer->drawQuads({nullptr, BlendFunc::alphaNonPremultiplied(), ShaderKind::Color}, &half, 1,
                        {});
    renderer->popRenderTarget();
    EXPECT_TRUE(near(renderer->readPixels(target.get(), true).pixelAt(4, 4), {128, 0, 127, 191}));
}
