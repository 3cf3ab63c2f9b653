#pragma once
// A small off-screen GL screen per test, and helpers to draw rectangles and
// look at the pixels that came out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestSupport.h"
#include "render/GLRenderer.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/Renderer.h"

namespace rendertest {

using namespace eng;

// An axis-aligned quad over `r` (world units) showing `uv` (u0, v0 at the
// quad's top-left, as a sprite maps a texture).
inline Quad quad(Rect r, Color4B c = {255, 255, 255, 255}, Rect uv = {0, 0, 1, 1}) {
    float u0 = uv.getMinX(), v0 = uv.getMinY(), u1 = uv.getMaxX(), v1 = uv.getMaxY();
    return {{{r.getMinX(), r.getMinY()}, c, {u0, v1}},
            {{r.getMaxX(), r.getMinY()}, c, {u1, v1}},
            {{r.getMinX(), r.getMaxY()}, c, {u0, v0}},
            {{r.getMaxX(), r.getMaxY()}, c, {u1, v0}}};
}

// The pixel at world (x, y), lower-left origin, of an upright image.
inline Color4B at(const Image& img, int x, int y) {
    return img.pixelAt(x, img.height() - 1 - y);
}

inline ::testing::AssertionResult near(Color4B got, Color4B want, int tol = 8) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol &&
        d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
}

class GLTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 64;

    void SetUp() override {
        view_ = qvtest::offscreenView(kW, kH);
        QV_SKIP_WITHOUT_GL(view_)
        renderer_ = GLRenderer::create(*view_);
        ASSERT_TRUE(renderer_);
        renderer_->setClearColor({0, 0, 0, 1});
        renderer_->beginFrame();
    }
    void TearDown() override {
        renderer_.reset();
        view_.reset();
    }
    Image screen() { return renderer_->readPixels(nullptr, true); }

    std::unique_ptr<GLView> view_;
    std::unique_ptr<GLRenderer> renderer_;
};

}  // namespace rendertest
