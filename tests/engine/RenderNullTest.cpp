/*
 * Checks the batching and bookkeeping of NullRenderer, which records draws instead of making them
 * and so needs no GL context. Each test draws between beginFrame and endFrame and then looks at
 * the records, one for each joined batch, and at the totals in stats().
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "base/RefPtr.h"
#include "render/NullRenderer.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"

using namespace eng;
using namespace rendertest;

namespace {
// Each call returns a separate object, so the tests can tell textures apart by pointer although
// their pixels are equal.
RefPtr<Texture2D> texture() {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    return Texture2D::createWithRawData(px, 1, 1, true);
}
}  // namespace

TEST(RenderNull, RecordsWhatWouldBeDrawnWhereAndWithWhat) {
    NullRenderer r({320, 480});
    RefPtr<Texture2D> a = texture(), b = texture();
    RefPtr<RenderTarget> canvas = RenderTarget::create(100, 50);
    r.beginFrame();
    Quad q = quad({0, 0, 10, 10});
    r.drawQuads({a.get()}, &q, 1, AffineTransform{2, 0, 0, 2, 100, 200});
    r.drawQuads({a.get()}, &q, 1, {});                         // joins the first
    r.drawQuads({b.get()}, &q, 1, {});                         // another texture
    r.drawQuads({a.get(), BlendFunc::additive()}, &q, 1, {});  // another blend
    r.pushRenderTarget(canvas.get(), Color4F{0, 0, 0, 0});
    EXPECT_EQ(r.currentTargetSize(), Size(100, 50));
    r.beginStencilWrite(0.1f, false);
    r.drawQuads({nullptr}, &q, 1, {});
    r.beginStencilTest();
    r.drawQuads({a.get(), {}, ShaderKind::Color}, &q, 1,
                {});  // colour only: the texture is ignored
    r.endStencil();
    r.popRenderTarget();
    r.endFrame();

    const auto& rec = r.records();
    // Six draw commands leave five records, since only the first two agree in texture, blend,
    // shader, target and stencil state.
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[0].texture, a.get());
    EXPECT_EQ(rec[0].vertices, 8);
    // Bounds are in transformed coordinates and cover the whole batch: the first quad spans (100,
    // 200) to (120, 220), the second (0, 0) to (10, 10).
    EXPECT_EQ(rec[0].bounds, Rect(0, 0, 120, 220));
    EXPECT_EQ(rec[1].texture, b.get());
    EXPECT_EQ(rec[2].blend, BlendFunc::additive());
    EXPECT_EQ(rec[3].target, canvas.get());
    EXPECT_TRUE(rec[3].stencilWrite);
    EXPECT_EQ(rec[3].stencilLevel, 1);
    EXPECT_EQ(rec[4].shader, ShaderKind::Color);
    EXPECT_EQ(rec[4].texture, nullptr);
    EXPECT_FALSE(rec[4].stencilWrite);
    // The level is 1 both while the mask is written and while it is tested; stencilWrite tells the
    // two apart.
    EXPECT_EQ(rec[4].stencilLevel, 1);
    EXPECT_EQ(r.stats().drawCalls, 5);
    EXPECT_EQ(r.stats().vertices, 24);
    EXPECT_EQ(r.stats().commands, 6);
    EXPECT_EQ(r.clears(), 2);  // the frame's and the canvas's
    Image back = r.readPixels(canvas.get(), true);
    EXPECT_EQ(back.width(), 100);
    EXPECT_EQ(back.height(), 50);
}

TEST(RenderNull, ColourOnlyDrawsBatchWhateverTextureTheyNameAndHugeCallsSplit) {
    NullRenderer r;
    RefPtr<Texture2D> a = texture(), b = texture();
    r.beginFrame();
    Quad q = quad({0, 0, 1, 1});
    r.drawQuads({a.get(), {}, ShaderKind::Color}, &q, 1, {});
    r.drawQuads({b.get(), {}, ShaderKind::Color}, &q, 1, {});
    // A draw without a texture joins the colour-only batch as well, as do the indexed triangles
    // below.
    r.drawQuads({nullptr}, &q, 1, {});
    const Vertex fan[4] = {{{0, 0}, {}, {}}, {{1, 0}, {}, {}}, {{1, 1}, {}, {}}, {{0, 1}, {}, {}}};
    const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    r.drawTriangles({nullptr}, fan, 4, idx, 6, {});
    r.endFrame();
    EXPECT_EQ(r.stats().drawCalls, 1);
    // Three quads of two triangles each, plus two from the fan.
    EXPECT_EQ(r.stats().triangles, 8);

    // 16-bit indices reach 65 536 vertices: 20 000 quads need two calls.
    std::vector<Quad> many(20000, q);
    r.beginFrame();
    r.drawQuads({a.get()}, many.data(), static_cast<int>(many.size()), {});
    r.endFrame();
    ASSERT_EQ(r.records().size(), 2u);
    // The first call takes 65 536 / 4 = 16 384 quads, leaving 3 616 quads, or 14 464 vertices, for
    // the second. Only two records exist, so those of the earlier frame are gone.
    EXPECT_EQ(r.records()[0].vertices, 65536);
    EXPECT_EQ(r.stats().vertices, 80000);
}
