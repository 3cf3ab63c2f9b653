// A screenshot run draws the screen for real on the frames asked for only,
// yet every canvas it shows and every picture baked on the way comes out as
// if each frame had been drawn for real.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "base/RefPtr.h"
#include "render/CaptureRenderer.h"
#include "render/NullRenderer.h"
#include "render/RenderTarget.h"

using namespace rendertest;

namespace {

const Material kColour{nullptr, BlendFunc::disable(), ShaderKind::Color};

Color4B shade(int frame) {
    return {static_cast<std::uint8_t>(40 * frame), 200, static_cast<std::uint8_t>(255 - 40 * frame),
            255};
}

class CaptureRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = qvtest::offscreenView(32, 32);
        QV_SKIP_WITHOUT_GL(view)
        gl = GLRenderer::create(*view);
        ASSERT_TRUE(gl);
        gl->setClearColor({0, 0, 0, 1});
        capture = std::make_unique<CaptureRenderer>(*gl, null);
        capture->setFrameChooser([this] { return frame == realFrame; });
        // Redrawn from a clear every frame (the grid overlay's canvas) ...
        everyFrame = RenderTarget::create(8, 8);
        everyFrame->setRedrawnEachFrame(true);
        // ... and painted on frame after frame, never cleared again.
        painted = RenderTarget::create(8, 8);
        painted->getTexture()->setAliasTexParameters();
        capture->pushRenderTarget(painted.get(), Color4F{0, 0, 0, 1});
        capture->popRenderTarget();
    }

    // What the timers do before the frame, then the frame showing both canvases.
    void step() {
        ++frame;
        capture->pushRenderTarget(everyFrame.get(), Color4F{0, 0, 0, 1});
        Quad q = quad({0, 0, 8, 8}, shade(frame));
        capture->drawQuads(kColour, &q, 1, {});
        capture->popRenderTarget();

        capture->pushRenderTarget(painted.get(), std::nullopt);
        Quad dot = quad({static_cast<float>(frame - 1), 0, 1, 8}, shade(frame));
        capture->drawQuads(kColour, &dot, 1, {});
        capture->popRenderTarget();

        capture->beginFrame();
        const Color4B w{255, 255, 255, 255};
        Quad left = quad({0, 0, 16, 32}, w), right = quad({16, 0, 16, 32}, w);
        capture->drawQuads({everyFrame->getTexture(), BlendFunc::disable()}, &left, 1, {});
        capture->drawQuads({painted->getTexture(), BlendFunc::disable()}, &right, 1, {});
        capture->endFrame();
    }

    std::unique_ptr<GLView> view;
    std::unique_ptr<GLRenderer> gl;
    NullRenderer null{{32, 32}};
    std::unique_ptr<CaptureRenderer> capture;
    RefPtr<RenderTarget> everyFrame, painted;
    int frame = 0, realFrame = 4;
};

}  // namespace

TEST_F(CaptureRendererTest, OnlyTheChosenFrameIsDrawnAndItShowsEveryCanvasUpToDate) {
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(capture->realFrames(), 0);
    EXPECT_EQ(null.stats().drawCalls, 2) << "the null frames still count their draws";
    EXPECT_EQ(capture->pendingRecordings(), 1u) << "only the last drawing of the canvas is kept";

    step();  // frame 4: real
    EXPECT_TRUE(capture->isFrameReal());
    EXPECT_EQ(capture->realFrames(), 1);
    EXPECT_EQ(capture->pendingRecordings(), 0u);
    const Image shot = capture->readPixels(nullptr, true);
    EXPECT_TRUE(near(at(shot, 8, 16), shade(4))) << "the canvas as drawn by this frame's timers";
    // The painted canvas, 8 texels over 16 pixels: every frame's stroke is there.
    for (int f = 1; f <= 4; ++f)
        EXPECT_TRUE(near(at(shot, 16 + 2 * (f - 1) + 1, 16), shade(f))) << f;
    EXPECT_TRUE(near(at(shot, 16 + 2 * 5 + 1, 16), {0, 0, 0, 255}));
}

TEST_F(CaptureRendererTest, PixelsReadBetweenRealFramesAreTheRealOnes) {
    step();
    step();
    // A picture baked between null frames, and the recorded canvas read back.
    EXPECT_TRUE(near(capture->readPixels(painted.get(), true).pixelAt(1, 4), shade(2)));
    EXPECT_TRUE(near(capture->readPixels(everyFrame.get(), true).pixelAt(4, 4), shade(2)));
    EXPECT_EQ(capture->pendingRecordings(), 0u);

    // Read while the recording is still open: what has been drawn so far.
    capture->pushRenderTarget(everyFrame.get(), Color4F{0, 0, 1, 1});
    EXPECT_TRUE(near(capture->readPixels(everyFrame.get(), true).pixelAt(4, 4), {0, 0, 255, 255}));
    Quad q = quad({0, 0, 4, 8}, shade(5));
    capture->drawQuads(kColour, &q, 1, {});
    capture->popRenderTarget();
    const Image img = capture->readPixels(everyFrame.get(), true);
    EXPECT_TRUE(near(img.pixelAt(1, 4), shade(5)));
    EXPECT_TRUE(near(img.pixelAt(6, 4), {0, 0, 255, 255}));
}

TEST_F(CaptureRendererTest, ACanvasDrawnInsideARecordedOneMakesBothReal) {
    step();
    RefPtr<RenderTarget> inner = RenderTarget::create(4, 4);
    capture->pushRenderTarget(everyFrame.get(), Color4F{1, 0, 0, 1});
    capture->pushRenderTarget(inner.get(), Color4F{0, 1, 0, 1});
    capture->popRenderTarget();
    Quad q = quad({0, 0, 4, 8}, {0, 0, 255, 255});
    capture->drawQuads(kColour, &q, 1, {});
    capture->popRenderTarget();
    EXPECT_EQ(capture->pendingRecordings(), 0u);
    const Image img = gl->readPixels(everyFrame.get(), true);
    EXPECT_TRUE(near(img.pixelAt(1, 4), {0, 0, 255, 255}));
    EXPECT_TRUE(near(img.pixelAt(6, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(near(gl->readPixels(inner.get(), true).pixelAt(1, 1), {0, 255, 0, 255}));
}

TEST_F(CaptureRendererTest, ARealRendererHandedOverLateIsAskedForWhenRealDrawingIsFirstNeeded) {
    for (bool hasOne : {true, false}) {
        SCOPED_TRACE(hasOne ? "a real renderer" : "none to be had");
        int asked = 0, lateFrame = 0;
        NullRenderer standIn{{32, 32}};
        CaptureRenderer late(
            [&]() -> Renderer* {
                ++asked;
                return hasOne ? gl.get() : nullptr;
            },
            standIn);
        late.setFrameChooser([&] { return lateFrame >= 3; });
        late.setClearColor({0, 0, 1, 1});  // before there is a real renderer to hear it
        auto frameOf = [&](Color4B c) {
            ++lateFrame;
            late.pushRenderTarget(everyFrame.get(), Color4F{0, 0, 0, 1});
            Quad q = quad({0, 0, 8, 8}, c);
            late.drawQuads(kColour, &q, 1, {});
            late.popRenderTarget();
            late.beginFrame();
            Quad left = quad({0, 0, 16, 32}, {255, 255, 255, 255});
            late.drawQuads({everyFrame->getTexture(), BlendFunc::disable()}, &left, 1, {});
            late.endFrame();
        };
        frameOf(shade(1));
        frameOf(shade(2));
        EXPECT_EQ(asked, 0) << "recorded canvases and null frames need no real renderer";
        EXPECT_FALSE(late.hasReal());
        EXPECT_EQ(late.screenSize(), Size(32, 32));
        frameOf(shade(3));
        frameOf(shade(4));
        EXPECT_EQ(asked, 1);
        const Image shot = late.readPixels(nullptr, true);
        ASSERT_EQ(shot.width(), 32);
        if (hasOne) {
            EXPECT_TRUE(near(at(shot, 8, 16), shade(4)));
            EXPECT_TRUE(near(at(shot, 24, 16), {0, 0, 255, 255})) << "the clear colour given early";
        } else {
            EXPECT_EQ(standIn.stats().drawCalls, 1) << "the stand-in drew the frame";
        }
    }
}
