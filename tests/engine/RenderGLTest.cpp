#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"

using namespace eng;
using namespace rendertest;

namespace {
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// A 2 × 2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
RefPtr<Texture2D> quadrants() {
    const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    RefPtr<Texture2D> t = Texture2D::createWithRawData(px, 2, 2, true);
    t->setAliasTexParameters();
    return t;
}
}  // namespace

using RenderGL = GLTest;

TEST_F(RenderGL, ContextIsOpenGLES2) {
    EXPECT_NE(view_->glVersion().find("OpenGL ES 2.0"), std::string::npos) << view_->glVersion();
}

TEST_F(RenderGL, TexturedQuadLandsWhereItsTransformPutsIt) {
    RefPtr<Texture2D> tex = quadrants();
    // A 10 × 10 quad, scaled 2×, turned 90° counter-clockwise, moved to (40, 8):
    // it covers x 20…40, y 8…28, its top-left (red) now at the lower-left.
    AffineTransform xf{0, 2, -2, 0, 40, 8};
    Quad q = quad({0, 0, 10, 10});
    renderer_->drawQuads({tex.get(), BlendFunc::alphaPremultiplied()}, &q, 1, xf);
    Image img = screen();
    EXPECT_TRUE(near(at(img, 24, 12), kRed));
    EXPECT_TRUE(near(at(img, 24, 24), kGreen));
    EXPECT_TRUE(near(at(img, 36, 12), kBlue));
    EXPECT_TRUE(near(at(img, 36, 24), kWhite));
    EXPECT_TRUE(near(at(img, 18, 12), kBlack));
    EXPECT_TRUE(near(at(img, 42, 24), kBlack));
    EXPECT_TRUE(near(at(img, 30, 6), kBlack));
    EXPECT_TRUE(near(at(img, 30, 30), kBlack));
}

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
                Color4B col = palette[x % 4];
                std::uint8_t* p = &px[static_cast<size_t>((y * c.w + x) * 4)];
                p[0] = col.r, p[1] = col.g, p[2] = col.b, p[3] = col.a;
            }
        RefPtr<Texture2D> tex = Texture2D::createWithRawData(px.data(), c.w, c.h, true);
        tex->setTexParameters({TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Repeat, TextureWrap::Repeat});
        renderer_->clear({0, 0, 0, 1});
        // Five repeats across, one texel per pixel; two down.
        Quad q = quad({0, 0, 5.f * c.w, 2.f * c.h}, kWhite, {0, 0, 5, 2});
        renderer_->drawQuads({tex.get()}, &q, 1, {});
        Image img = screen();
        for (int x = 0; x < 5 * c.w; ++x)
            for (int y : {0, c.h, 2 * c.h - 1}) ASSERT_TRUE(near(at(img, x, y), palette[(x % c.w) % 4])) << x << "," << y;
        EXPECT_TRUE(near(at(img, 5 * c.w, 0), kBlack));
    }
}

TEST_F(RenderGL, ClampedTextureStretchesItsEdgeInsteadOfTiling) {
    RefPtr<Texture2D> tex = quadrants();
    Quad q = quad({0, 0, 8, 8}, kWhite, {0, 0, 2, 2});
    renderer_->drawQuads({tex.get()}, &q, 1, {});
    Image img = screen();
    EXPECT_TRUE(near(at(img, 7, 0), kWhite));  // tiled it would be blue
    EXPECT_TRUE(near(at(img, 1, 7), kRed));
}
