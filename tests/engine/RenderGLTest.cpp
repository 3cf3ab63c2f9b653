/*
 * Draws small scenes through the GL renderer, reads the pixels back and compares them with colours
 * worked out by hand. The GLTest fixture gives a test its own 64 × 64 off-screen view and a
 * renderer with a frame already begun on opaque black, so many tests draw at once and then call
 * screen(). That read-back is upright, top row first, while at() takes world coordinates from the
 * lower left and near() allows 8 steps per channel. Tests that count draw calls or check what a
 * frame leaves behind begin and end their own frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"

using namespace eng;
using namespace rendertest;

namespace {
// near() compares alpha as well, so kBlack and kClear are different expectations: a bare opaque
// screen against a canvas that stayed transparent.
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// A 2 × 2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
RefPtr<Texture2D> quadrants() {
    // Four bytes per pixel, R G B A, with the top row first: red and green, then blue and white.
    const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    RefPtr<Texture2D> t = Texture2D::createWithRawData(px, 2, 2, true);
    // The tests enlarge this picture many times over, and each texel has to stay a block of one
    // colour for the sampled pixels to match.
    t->setAliasTexParameters();
    return t;
}
}  // namespace

using RenderGL = GLTest;

TEST_F(RenderGL, ContextIsOpenGLES2) {
    // A search rather than a comparison, because a GL version string may carry driver text after
    // the version number.
    EXPECT_NE(view_->glVersion().find("OpenGL ES 2.0"), std::string::npos) << view_->glVersion();
}

TEST_F(RenderGL, TexturedQuadLandsWhereItsTransformPutsIt) {
    RefPtr<Texture2D> tex = quadrants();
    // A 10 × 10 quad, scaled 2×, turned 90° counter-clockwise, moved to (40, 8):
    // it covers x 20…40, y 8…28, its top-left (red) now at the lower-left.
    AffineTransform xf{0, 2, -2, 0, 40, 8};
    // The transform gives x' = 40 - 2y and y' = 8 + 2x, so the top-left corner (0, 10) goes to
    // (20, 8). The pixel at (24, 12) comes from about (2, 8) in the quad, inside the red quarter.
    Quad q = quad({0, 0, 10, 10});
    renderer_->drawQuads({tex.get(), BlendFunc::alphaPremultiplied()}, &q, 1, xf);
    Image img = screen();
    EXPECT_TRUE(near(at(img, 24, 12), kRed));
    EXPECT_TRUE(near(at(img, 24, 24), kGreen));
    EXPECT_TRUE(near(at(img, 36, 12), kBlue));
    EXPECT_TRUE(near(at(img, 36, 24), kWhite));
    // These four points lie just beyond the left, right, lower and upper edges of the covered
    // square, in that order, so a wrong size or offset shows up as well as a wrong turn.
    EXPECT_TRUE(near(at(img, 18, 12), kBlack));
    EXPECT_TRUE(near(at(img, 42, 24), kBlack));
    EXPECT_TRUE(near(at(img, 30, 6), kBlack));
    EXPECT_TRUE(near(at(img, 30, 30), kBlack));
}

// Covers a width of 3 and a width of 4, since core ES 2 leaves a texture with a side that is no
// power of two incomplete under a repeating wrap. Both widths must give the same tiling.
TEST_F(RenderGL, RectangleLargerThanTheTextureTilesItWhenRepeating) {
    struct Case {
        int w, h;  // power of two or not: ES 2 repeats only the former itself
    } cases[] = {{3, 2}, {4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<std::uint8_t> px(static_cast<size_t>(c.w * c.h * 4));
        const Color4B palette[] = {kRed, kGreen, kBlue, kWhite};
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // The colour depends on the column alone, so the expected value needs only x. A
                // 3-wide texture uses red, green and blue, a 4-wide one adds white.
                Color4B col = palette[x % 4];
                std::uint8_t* p = &px[static_cast<size_t>((y * c.w + x) * 4)];
                p[0] = col.r, p[1] = col.g, p[2] = col.b, p[3] = col.a;
            }
        RefPtr<Texture2D> tex = Texture2D::createWithRawData(px.data(), c.w, c.h, true);
        // Nearest filtering keeps neighbouring columns from mixing, which would spoil the exact
        // column pattern checked below.
        tex->setTexParameters({TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Repeat,
                               TextureWrap::Repeat});
        // Both cases share one screen, so the picture of the preceding case has to go first.
        renderer_->clear({0, 0, 0, 1});
        // Five repeats across, one texel per pixel; two down.
        Quad q = quad({0, 0, 5.f * c.w, 2.f * c.h}, kWhite, {0, 0, 5, 2});
        renderer_->drawQuads({tex.get()}, &q, 1, {});
        Image img = screen();
        // For the 3-wide texture the quad covers 15 pixels; x = 7 is column 7 % 3 = 1 and must be
        // green. The rows tested are the first, the first of the second repeat and the last.
        for (int x = 0; x < 5 * c.w; ++x)
            for (int y : {0, c.h, 2 * c.h - 1})
                ASSERT_TRUE(near(at(img, x, y), palette[(x % c.w) % 4])) << x << "," << y;
        // The first pixel to the right of the quad: the repeat fills the rectangle and goes no
        // further.
        EXPECT_TRUE(near(at(img, 5 * c.w, 0), kBlack));
    }
}

TEST_F(RenderGL, ClampedTextureStretchesItsEdgeInsteadOfTiling) {
    RefPtr<Texture2D> tex = quadrants();
    // Coordinates run from 0 to 2 over 8 pixels, so only the upper-left 4 × 4 pixels fall inside
    // the picture. Pixel (7, 0) has u = v = 1.875, which clamps to the bottom-right texel; pixel
    // (1, 7) has u = 0.375 and v = 0.125, inside the red one.
    Quad q = quad({0, 0, 8, 8}, kWhite, {0, 0, 2, 2});
    renderer_->drawQuads({tex.get()}, &q, 1, {});
    Image img = screen();
    EXPECT_TRUE(near(at(img, 7, 0), kWhite));  // tiled it would be blue
    EXPECT_TRUE(near(at(img, 1, 7), kRed));
}

TEST_F(RenderGL, GridBlendLightsOnlyWhereTheCanvasHasAlpha) {
    // The overlay's trick: lights are drawn additively into a transparent
    // canvas, then a tile with (DST_ALPHA, ONE) lights up by the alpha beneath.
    RefPtr<RenderTarget> canvas = RenderTarget::create(32, 32);
    // The canvas must start with alpha 0. An opaque clear would let the tile light up everywhere.
    renderer_->pushRenderTarget(canvas.get(), Color4F{0, 0, 0, 0});
    Quad light = quad({0, 0, 8, 32}, {255, 255, 255, 255});
    Quad dim = quad({8, 0, 8, 32}, {255, 255, 255, 128});
    renderer_->drawQuads({nullptr, BlendFunc::additive()}, &light, 1, {});
    renderer_->drawQuads({nullptr, BlendFunc::additive()}, &dim, 1, {});
    Quad tile = quad({0, 0, 32, 32}, {0, 0, 255, 255});
    renderer_->drawQuads({nullptr, {BlendFactor::DstAlpha, BlendFactor::One}}, &tile, 1, {});
    // Read while the canvas is still the current target, so the draws queued just above have to be
    // in the result.
    Image img = renderer_->readPixels(canvas.get(), true);
    renderer_->popRenderTarget();

    // Full light has already saturated every channel, so the tile's blue adds nothing visible
    // here.
    EXPECT_TRUE(near(at(img, 4, 16), {255, 255, 255, 255}));
    // Half a light leaves 0.5 of white and, additively, alpha 0.5 × 0.5
    // beneath: the tile adds a quarter of its blue on top.
    EXPECT_TRUE(near(at(img, 12, 16), {128, 128, 191, 128}));
    EXPECT_TRUE(near(at(img, 24, 16), kClear)) << "no light beneath, no grid";
}

TEST_F(RenderGL, RenderTargetRoundTripsAndShowsOnScreen) {
    RefPtr<RenderTarget> target = RenderTarget::create(16, 8);
    renderer_->pushRenderTarget(target.get(), Color4F{0, 0, 1, 1});
    Quad top = quad({0, 4, 16, 4}, kRed);  // the upper half, red
    renderer_->drawQuads({nullptr, BlendFunc::alphaNonPremultiplied()}, &top, 1, {});
    // The size reported follows the top of the target stack: 16 × 8 while pushed, the screen's 64
    // × 64 again once popped.
    EXPECT_EQ(renderer_->currentTargetSize(), Size(16, 8));
    Image upright = renderer_->readPixels(target.get(), true);
    // The same pixels read in both row orders; row 0 is red in the upright copy and blue in the
    // raw one.
    Image raw = renderer_->readPixels(target.get(), false);
    renderer_->popRenderTarget();
    EXPECT_EQ(renderer_->currentTargetSize(), Size(kW, kH));

    ASSERT_EQ(upright.width(), 16);
    ASSERT_EQ(upright.height(), 8);
    EXPECT_TRUE(near(upright.pixelAt(3, 0), kRed)) << "flipped: the first row is the top";
    EXPECT_TRUE(near(upright.pixelAt(3, 7), kBlue));
    EXPECT_TRUE(near(raw.pixelAt(3, 0), kBlue)) << "unflipped: GL's bottom row first";

    // Shown by a quad whose texture runs bottom-up, as a flipped sprite does.
    Quad show = quad({10, 10, 16, 8}, kWhite, {0, 1, 1, -1});
    // With v running from 1 at the top of the quad to 0 at its bottom, the target's upper half
    // lands on y 14…18 and its lower half on y 10…14. The sample at y = 20 is above the quad.
    renderer_->drawQuads({target->getTexture()}, &show, 1, {});
    Image img = screen();
    EXPECT_TRUE(near(at(img, 12, 16), kRed));
    EXPECT_TRUE(near(at(img, 12, 11), kBlue));
    EXPECT_TRUE(near(at(img, 12, 20), kBlack));
}

// The order matters: what is drawn after beginStencilWrite becomes the mask, what is drawn after
// beginStencilTest is clipped by it, and endStencil lifts the clip.
TEST_F(RenderGL, StencilShowsOnlyInsideThePolygonOrOutsideWhenInverted) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        renderer_->clear({0, 0, 0, 1});
        renderer_->beginStencilWrite(0.05f, inverted);
        // A right triangle filling the lower-left half of a 40 × 40 square at (10, 10).
        const Vertex tri[3] = {
            {{10, 10}, kWhite, {}}, {{50, 10}, kWhite, {}}, {{10, 50}, kWhite, {}}};
        const std::uint16_t idx[3] = {0, 1, 2};
        renderer_->drawTriangles({nullptr}, tri, 3, idx, 3, {});
        renderer_->beginStencilTest();
        Quad all = quad({0, 0, kW, kH}, kRed);
        // Red is offered to the whole screen, so any black left over is the work of the stencil
        // alone.
        renderer_->drawQuads({nullptr, BlendFunc::disable()}, &all, 1, {});
        renderer_->endStencil();
        // In the plain case this strip lies wholly outside the triangle, so a clip still in force
        // would hide it.
        Quad after = quad({0, 60, kW, 4}, kGreen);  // clipping is over
        renderer_->drawQuads({nullptr, BlendFunc::disable()}, &after, 1, {});
        Image img = screen();
        Color4B in = inverted ? kBlack : kRed, out = inverted ? kRed : kBlack;
        // The slanted edge is x + y = 60. The points (15, 15) and (25, 25) sum to 30 and 50 and
        // are inside; (40, 40) sums to 80 and is outside, and (5, 5) is below and left of the
        // corner.
        EXPECT_TRUE(near(at(img, 15, 15), in));
        EXPECT_TRUE(near(at(img, 25, 25), in));
        EXPECT_TRUE(near(at(img, 40, 40), out)) << "above the diagonal";
        EXPECT_TRUE(near(at(img, 5, 5), out));
        EXPECT_TRUE(near(at(img, 30, 62), kGreen));
    }
}

TEST_F(RenderGL, StencilOfATextureKeepsOnlyItsOpaquePartAndNestsInsideAnOuterClip) {
    // Left half transparent, right half opaque.
    const std::uint8_t px[] = {0, 0, 0, 0, 255, 255, 255, 255};
    RefPtr<Texture2D> mask = Texture2D::createWithRawData(px, 2, 1, true);
    mask->setAliasTexParameters();
    RefPtr<RenderTarget> target = RenderTarget::create(32, 32);  // clipping works in targets too
    renderer_->pushRenderTarget(target.get(), Color4F{0, 0, 0, 1});
    renderer_->beginStencilWrite(0.05f, false);
    Quad outer = quad({0, 0, 32, 16});  // the lower half
    renderer_->drawQuads({nullptr}, &outer, 1, {});
    renderer_->beginStencilTest();
    // Starting a second mask while the first is being tested nests them: only pixels inside both
    // remain drawable.
    renderer_->beginStencilWrite(0.05f, false);
    Quad m = quad({0, 0, 32, 32});
    renderer_->drawQuads({mask.get()}, &m, 1, {});
    renderer_->beginStencilTest();
    Quad all = quad({0, 0, 32, 32}, kRed);
    renderer_->drawQuads({nullptr, BlendFunc::disable()}, &all, 1, {});
    // One call for each beginStencilWrite, inner clip first, before the target is popped.
    renderer_->endStencil();
    renderer_->endStencil();
    Image img = renderer_->readPixels(target.get(), true);
    renderer_->popRenderTarget();
    // The mask keeps x 16…32 and the outer clip y 0…16, so only the lower-right quarter turns red.
    // Each black sample fails exactly one of the two.
    EXPECT_TRUE(near(at(img, 24, 8), kRed));
    EXPECT_TRUE(near(at(img, 8, 8), kBlack)) << "transparent part of the mask";
    EXPECT_TRUE(near(at(img, 24, 24), kBlack)) << "outside the outer clip";
}

TEST_F(RenderGL, QuadsOfOneTextureAndBlendGoOutInOneDrawCall) {
    RefPtr<Texture2D> tex = quadrants();
    std::vector<Quad> quads;
    // Positions stay within 0…59, so the 4 × 4 quads remain on the screen; i = 125 goes to (5, 2).
    for (int i = 0; i < 1000; ++i) quads.push_back(quad({float(i % 60), float(i / 60 % 60), 4, 4}));
    renderer_->beginFrame();
    for (const Quad& q : quads) renderer_->drawQuads({tex.get()}, &q, 1, {});
    renderer_->endFrame();
    // A thousand calls are still counted as commands, at four vertices each, though they reach GL
    // as one draw.
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().vertices, 4000);
    EXPECT_EQ(renderer_->stats().commands, 1000);

    renderer_->beginFrame();
    for (int i = 0; i < 1000; ++i) {
        // Alternating the blend makes every call differ from its neighbour, so no two can be
        // joined.
        BlendFunc b = i % 2 ? BlendFunc::additive() : BlendFunc::alphaPremultiplied();
        renderer_->drawQuads({tex.get(), b}, &quads[static_cast<size_t>(i)], 1, {});
    }
    renderer_->endFrame();
    // The result is 1000 and not 1001, which also shows that the counts start over with each
    // frame.
    EXPECT_EQ(renderer_->stats().drawCalls, 1000);
}

// A plain TEST, because the fixture would hold a live context and a second one is refused. The
// texture and the target are created before any context exists and must work in three contexts in
// turn.
TEST(RenderGLContexts, TexturesAndTargetsOutliveTheirContextAndUploadIntoTheNext) {
    RefPtr<Texture2D> tex = quadrants();
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // View and renderer belong to one round. Being declared second, the renderer is destroyed
        // first, while its view still exists.
        auto view = qvtest::offscreenView(16, 16);
        QV_SKIP_WITHOUT_GL(view)
        auto renderer = GLRenderer::create(*view);
        ASSERT_TRUE(renderer);
        renderer->beginFrame();
        renderer->pushRenderTarget(target.get(), Color4F{0, 1, 0, 1});
        renderer->popRenderTarget();
        Quad q = quad({0, 0, 16, 16});
        renderer->drawQuads({tex.get()}, &q, 1, {});
        renderer->endFrame();
        Image img = renderer->readPixels(nullptr, true);
        EXPECT_TRUE(near(img.pixelAt(2, 2), kRed));
        // The target is cleared afresh in each round and can be read after it was popped and the
        // frame ended.
        EXPECT_TRUE(near(renderer->readPixels(target.get(), true).pixelAt(1, 1), kGreen));
    }
}

TEST_F(RenderGL, ScreenshotIsAnOpaqueUprightPngOfTheScreen) {
    // Clearing to alpha 0 puts transparent pixels on the screen, yet the saved file must show them
    // as opaque black.
    renderer_->setClearColor({0, 0, 0, 0});
    renderer_->beginFrame();
    Quad top = quad({0, kH - 4, kW, 4}, kRed);
    renderer_->drawQuads({nullptr, BlendFunc::disable()}, &top, 1, {});
    renderer_->endFrame();
    qvtest::TempDir dir;
    ASSERT_TRUE(view_->saveScreenshot(dir.file("shot.png")));
    Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.file("shot.png")));
    EXPECT_EQ(shot.width(), kW);
    EXPECT_EQ(shot.height(), kH);
    EXPECT_TRUE(near(shot.pixelAt(5, 0), kRed));
    EXPECT_TRUE(near(shot.pixelAt(5, kH - 1), kBlack));

    // Capturing starts after the successful save, so the one line counted belongs to the failed
    // one.
    LogCapture logs;
    EXPECT_FALSE(view_->saveScreenshot(dir.file("no/such/folder/shot.png")));
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(RenderGL, ASecondContextOrABadSizeIsRefusedWithOneLine) {
    GLView::Options o;
    o.offscreen = true;
    // At 16 the size is fine and only the fixture's live context stands in the way. At 0 both
    // reasons apply, and still just one line may be logged.
    for (int w : {16, 0}) {
        o.width = o.height = w;
        LogCapture logs;
        EXPECT_EQ(GLView::create(o), nullptr);
        EXPECT_EQ(logs.lines().size(), 1u);
    }
    // The live context is untouched.
    Quad q = quad({0, 0, 4, 4}, kRed);
    renderer_->drawQuads({nullptr}, &q, 1, {});
    EXPECT_TRUE(near(at(screen(), 1, 1), kRed));
}

// A warmed-up renderer draws the next frame exactly as a fresh one would, and
// a warm-up told to stop at once only clears the screen, as a frame begins.
TEST_F(RenderGL, WarmUpChangesNothingTheNextFrameShowsAndStopsWhenAsked) {
    const GLRenderer::WarmUpPictures pictures = GLRenderer::WarmUpPictures::make();
    // Mixes a render target, three blend modes and textured as well as plain quads, so state left
    // wrong by a warm-up has many places to show. The texture and target are new in each call.
    auto frame = [&] {
        renderer_->beginFrame();
        RefPtr<Texture2D> tex = quadrants();
        RefPtr<RenderTarget> target = RenderTarget::create(16, 8);
        renderer_->pushRenderTarget(target.get(), Color4F{0, 0, 1, 1});
        Quad top = quad({0, 4, 16, 4}, kRed);
        renderer_->drawQuads({nullptr, BlendFunc::alphaNonPremultiplied()}, &top, 1, {});
        renderer_->popRenderTarget();
        Quad shown = quad({4, 4, 32, 16}, kWhite, {0, 1, 1, -1});
        renderer_->drawQuads({target->getTexture()}, &shown, 1, {});
        Quad lit = quad({20, 30, 20, 20}, {255, 255, 255, 128});
        renderer_->drawQuads({tex.get(), BlendFunc::additive()}, &lit, 1, {});
        renderer_->endFrame();
        return screen();
    };
    const Image fresh = frame();

    int asked = 0;
    // The comma operator counts the question and then answers false, meaning carry on.
    renderer_->warmUp(pictures, [&] { return ++asked, false; });
    EXPECT_GT(asked, 1) << "asked between the draws";
    const Image warmed = frame();
    // Must hold before the comparison below, which reads as many bytes from the second image as
    // the first one has. That comparison is exact, with no tolerance.
    ASSERT_EQ(warmed.dataLength(), fresh.dataLength());
    EXPECT_TRUE(std::equal(fresh.data(), fresh.data() + fresh.dataLength(), warmed.data()));

    asked = 0;
    renderer_->warmUp(pictures, [&] { return ++asked, true; });
    // Answering true the first time must end the warm-up without a second question.
    EXPECT_EQ(asked, 1);
    const Image after = screen();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(after.pixelAt(x, y), kBlack) << x << "," << y << ": only the frame's clear";
}
