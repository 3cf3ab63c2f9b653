// A screenshot run draws the screen for real on the frames asked for only,
// yet every canvas it shows and every picture baked on the way comes out as
// if each frame had been drawn for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "QuietRenderer.h"
#include "RenderTestSupport.h"
#include "base/RefPtr.h"
#include "render/CaptureRenderer.h"
#include "render/DrawBatch.h"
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

// Nodes skip working out their corners (and labels their pixels) only where
// nothing would look at them: on the screen of a frame that is not real,
// drawn by a stand-in that only counts. A canvas recorded meanwhile, a real
// frame, or a stand-in that keeps records gets every vertex.
TEST(CaptureRendererDiscarding, OnlyWhatGoesStraightToACountingStandInIsDiscarded) {
    NullRenderer real{{32, 32}}, counting{{32, 32}}, keeping{{32, 32}};
    counting.setRecording(false);
    bool chosen = false;
    CaptureRenderer capture(real, counting);
    capture.setFrameChooser([&] { return chosen; });
    EXPECT_TRUE(capture.showsFrames()) << "the chosen frames are seen";
    EXPECT_TRUE(capture.discardsVertices()) << "what is drawn before the first frame";

    RefPtr<RenderTarget> canvas = RenderTarget::create(8, 8);
    canvas->setRedrawnEachFrame(true);
    capture.beginFrame();
    EXPECT_TRUE(capture.discardsVertices());
    capture.pushRenderTarget(canvas.get(), Color4F{0, 0, 0, 1});
    EXPECT_FALSE(capture.discardsVertices()) << "a recorded canvas may be shown later";
    capture.popRenderTarget();
    EXPECT_TRUE(capture.discardsVertices());
    capture.endFrame();

    chosen = true;
    capture.beginFrame();
    EXPECT_FALSE(capture.discardsVertices()) << "a real frame";
    capture.endFrame();

    CaptureRenderer recorded(real, keeping);
    recorded.setFrameChooser([] { return false; });
    recorded.beginFrame();
    EXPECT_FALSE(recorded.discardsVertices()) << "a stand-in that keeps what it is handed";
    recorded.endFrame();
}

namespace {

// Keeps every triangle draw it is handed (what a recording is replayed as).
class TriangleSpy : public rendertest::QuietRenderer {
public:
    TriangleSpy() : QuietRenderer({32, 32}) {}
    struct Draw {
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
        AffineTransform xf;
    };
    std::vector<Draw> draws;

    void drawTriangles(const Material&, const Vertex* v, int vertexCount, const std::uint16_t* i,
                       int indexCount, const AffineTransform& xf) override {
        draws.push_back({{v, v + vertexCount}, {i, i + indexCount}, xf});
    }
};

::testing::AssertionResult sameVertex(const Vertex& got, const Vertex& in,
                                      const AffineTransform& xf) {
    const Vec2 want = xf.apply(in.pos);
    if (got.pos == want && got.color == in.color && got.uv == in.uv)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.pos.x << ", " << got.pos.y << ") not (" << want.x << ", " << want.y << ")";
}

}  // namespace

// What a recorded canvas draws when it is drawn for real: every vertex exactly
// where the transform puts it, with its colour and texture coordinates, a quad
// as the triangles (bl, br, tl) and (tl, br, tr), a very large call in pieces
// one draw can hold, and triangles as they were given; the same again when the
// canvas is recorded afresh into the room the last recording left.
TEST(CaptureRendererRecording, RecordedDrawingIsReplayedVertexForVertex) {
    TriangleSpy spy;
    NullRenderer null{{32, 32}};
    CaptureRenderer capture(spy, null);
    bool real = false;
    capture.setFrameChooser([&] { return real; });
    RefPtr<RenderTarget> canvas = RenderTarget::create(8, 8);
    canvas->setRedrawnEachFrame(true);

    const AffineTransform xf{0.8f, 0.6f, -1.2f, 1.6f, 3.3f, -7.1f};
    const AffineTransform xf2{1.5f, 0, 0, -0.5f, 10, 20};
    const int count = DrawBatch::kMaxVertices / 4 + 3;  // one piece more than a draw takes
    std::vector<Quad> quads;
    for (int i = 0; i < count; ++i)
        quads.push_back(quad(
            {0.1f * static_cast<float>(i % 97), 0.37f * static_cast<float>(i % 89), 1.7f, 2.3f},
            {static_cast<std::uint8_t>(i), 90, static_cast<std::uint8_t>(i >> 8), 200},
            {0.01f * static_cast<float>(i % 50), 0.25f, 0.5f, 0.5f}));
    const std::vector<Vertex> fan = {{{0, 0}, {1, 2, 3, 4}, {0, 0}},
                                     {{5, 1}, {5, 6, 7, 8}, {1, 0}},
                                     {{3, 4}, {9, 10, 11, 12}, {0.5f, 1}}};
    const std::vector<std::uint16_t> fanIndices = {0, 1, 2, 2, 1, 0};

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first recording" : "recorded again");
        capture.pushRenderTarget(canvas.get(), Color4F{0, 0, 0, 0});
        capture.drawQuads(kColour, quads.data(), count, xf);
        capture.drawTriangles(kColour, fan.data(), 3, fanIndices.data(), 6, xf2);
        capture.popRenderTarget();
        if (frame == 0) continue;  // the next recording replaces this one
        spy.draws.clear();
        real = true;
        capture.beginFrame();
        capture.endFrame();
    }
    ASSERT_EQ(spy.draws.size(), 3u);
    int quadIndex = 0;
    for (int piece = 0; piece < 2; ++piece) {
        const TriangleSpy::Draw& d = spy.draws[static_cast<std::size_t>(piece)];
        EXPECT_EQ(d.xf, AffineTransform::identity());
        const int n = piece == 0 ? DrawBatch::kMaxVertices / 4 : 3;
        ASSERT_EQ(d.vertices.size(), static_cast<std::size_t>(n) * 4);
        ASSERT_EQ(d.indices.size(), static_cast<std::size_t>(n) * 6);
        for (int i = 0; i < n; ++i, ++quadIndex) {
            const Quad& q = quads[static_cast<std::size_t>(quadIndex)];
            const Vertex* v = &d.vertices[static_cast<std::size_t>(i) * 4];
            ASSERT_TRUE(sameVertex(v[0], q.bl, xf)) << quadIndex;
            ASSERT_TRUE(sameVertex(v[1], q.br, xf)) << quadIndex;
            ASSERT_TRUE(sameVertex(v[2], q.tl, xf)) << quadIndex;
            ASSERT_TRUE(sameVertex(v[3], q.tr, xf)) << quadIndex;
            const auto b = static_cast<std::uint16_t>(i * 4);
            const std::vector<std::uint16_t> want = {b,
                                                     static_cast<std::uint16_t>(b + 1),
                                                     static_cast<std::uint16_t>(b + 2),
                                                     static_cast<std::uint16_t>(b + 2),
                                                     static_cast<std::uint16_t>(b + 1),
                                                     static_cast<std::uint16_t>(b + 3)};
            ASSERT_TRUE(std::equal(want.begin(), want.end(),
                                   d.indices.begin() + static_cast<std::ptrdiff_t>(i) * 6))
                << quadIndex;
        }
    }
    const TriangleSpy::Draw& t = spy.draws[2];
    ASSERT_EQ(t.vertices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(sameVertex(t.vertices[i], fan[i], xf2)) << i;
    EXPECT_EQ(t.indices, fanIndices);
}
