// The composer's fast loops against the plain per-pixel formula they stand
// for: every byte of every picture must be the same, magnified, minified,
// turned in the sheet, flipped, tinted, copied or blended, in one band of rows
// or several. No drawing context is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "QvPictureComposer.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/Image.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

// A 40 x 36 sheet of scattered values, alpha anywhere from clear to solid, so
// a texel or a weight taken from the wrong place changes some byte.
eng::Texture2D* noisySheet() {
    // A linear congruential generator with a fixed seed, so every run gets the same sheet. The
    // unsigned state wraps at 32 bits by design, and bytes are taken from the top, where such a
    // generator varies best.
    std::vector<std::uint8_t> px;
    std::uint32_t state = 12345;
    for (int i = 0; i < 40 * 36; ++i) {
        state = state * 1664525u + 1013904223u;
        const auto a = static_cast<std::uint8_t>(state >> 24);
        for (int c = 0; c < 3; ++c) {
            state = state * 1664525u + 1013904223u;
            // Colours are premultiplied: with alpha 128 a drawn 200 is stored as 200 * 128 / 255 =
            // 100, so no colour exceeds its alpha.
            px.push_back(static_cast<std::uint8_t>((state >> 24) * a / 255));
        }
        px.push_back(a);
    }
    return eng::Texture2D::createWithRawData(px.data(), 40, 36, true);
}

// Takes alphas on the 0 to 255 scale and returns a weight from 0 to 1. One falls under default,
// and so would any factor not listed, so a blend that uses another factor needs its own case here
// first.
float factor(eng::BlendFactor f, float srcA, float dstA) {
    switch (f) {
        case eng::BlendFactor::Zero:
            return 0.0f;
        case eng::BlendFactor::SrcAlpha:
            return srcA / 255.0f;
        case eng::BlendFactor::OneMinusSrcAlpha:
            return 1.0f - srcA / 255.0f;
        case eng::BlendFactor::DstAlpha:
            return dstA / 255.0f;
        case eng::BlendFactor::OneMinusDstAlpha:
            return 1.0f - dstA / 255.0f;
        default:
            return 1.0f;
    }
}

// The picture worked out one pixel at a time: for every pixel centre inside a
// quad, the texel position along the canvas's x and y, the two texels either
// side of each (clamped at the sheet's edges), mixed along x and then along y,
// times the quad's colour, blended into what is there and rounded.
eng::Image plainPicture(const eng::Texture2D& texture, const std::vector<eng::Quad>& quads,
                        const eng::AffineTransform& xf, eng::BlendFunc blend, int width,
                        int height) {
    eng::Image image(width, height);
    const std::uint8_t* px = texture.pixels().data();
    const int tw = texture.pixelsWide(), th = texture.pixelsHigh();
    // The filter is chosen from the transform's scale alone, not from how far a quad stretches its
    // texels. A nine-slice centre squeezed inside an unscaled panel therefore still uses the
    // magnifying filter.
    const bool magnified = std::fabs(xf.a) >= 1.0f && std::fabs(xf.d) >= 1.0f;
    const eng::TexParams& params = texture.getTexParameters();
    const bool linear =
        (magnified ? params.magFilter : params.minFilter) == eng::TextureFilter::Linear;
    // The two texels to mix along one axis, and the share of the second one.
    struct Side {
        int i0, i1;
        float weight;
    };
    // Turns a position t, in texels, into a Side. Texel centres lie at half values, hence the 0.5:
    // t = 2.75 gives u = 2.25, so texels 2 and 3 with weight 0.25. At t = 0.2, u is -0.3 and
    // floors to -1; both indices clamp to 0 and the weight no longer matters. A plain cast would
    // round -0.3 up to 0 instead. The clamp is to the whole sheet, so at a frame's edge the texels
    // next to the frame are mixed in.
    auto side = [linear](float t, int n) -> Side {
        if (!linear) {
            const int i = std::clamp(static_cast<int>(std::floor(t)), 0, n - 1);
            return {i, i, 0.0f};
        }
        const float u = t - 0.5f, fu = std::floor(u);
        const int i = static_cast<int>(fu);
        return {std::clamp(i, 0, n - 1), std::clamp(i + 1, 0, n - 1), u - fu};
    };
    // Quads are drawn in order, each blended over what the earlier ones left.
    for (const eng::Quad& q : quads) {
        // Three corners are enough because the quad is taken as an upright rectangle on the
        // canvas; a rotated or skewed transform would not be drawn correctly by this formula.
        const eng::Vec2 bl = xf.apply(q.bl.pos), br = xf.apply(q.br.pos), tl = xf.apply(q.tl.pos);
        const float w = br.x - bl.x, h = tl.y - bl.y;
        // An empty quad covers no pixel centre, and its size is a divisor below.
        if (w == 0.0f || h == 0.0f) continue;
        const eng::Vec2 du{q.br.uv.x - q.bl.uv.x, q.br.uv.y - q.bl.uv.y};
        const eng::Vec2 dv{q.tl.uv.x - q.bl.uv.x, q.tl.uv.y - q.bl.uv.y};
        // The texture's x follows the canvas's x, or (a frame turned in the
        // sheet) its y.
        const bool alongX = du.y == 0.0f && dv.x == 0.0f;
        // One corner's colour stands for the whole quad, so quads with a different colour at each
        // corner are outside this formula.
        const float tint[4] = {q.bl.color.r / 255.0f, q.bl.color.g / 255.0f, q.bl.color.b / 255.0f,
                               q.bl.color.a / 255.0f};
        // The ranges include a centre on the lower edge and leave out one on the upper edge. From
        // 1.3 to 4.5 the columns are ceil(0.8) = 1 up to but not including ceil(4.0) = 4.
        // Neighbouring quads that share an edge thus never draw a pixel twice, which a blend would
        // show. min and max allow for a mirrored quad.
        const int col0 = std::max(0, static_cast<int>(std::ceil(std::min(bl.x, br.x) - 0.5f)));
        const int col1 = std::min(width, static_cast<int>(std::ceil(std::max(bl.x, br.x) - 0.5f)));
        const int up0 = std::max(0, static_cast<int>(std::ceil(std::min(bl.y, tl.y) - 0.5f)));
        const int up1 = std::min(height, static_cast<int>(std::ceil(std::max(bl.y, tl.y) - 0.5f)));
        for (int up = up0; up < up1; ++up)
            for (int col = col0; col < col1; ++col) {
                // The pixel centre as a fraction of the quad. In a mirrored quad both the
                // difference and w are negative, so the fraction still runs from 0 to 1.
                const float fx = (static_cast<float>(col) + 0.5f - bl.x) / w;
                const float fy = (static_cast<float>(up) + 0.5f - bl.y) / h;
                // Along the canvas's x (across columns) and y (across rows).
                Side sx, sy;
                int strideX, strideY;  // bytes a texel apart along each
                if (alongX) {
                    sx = side((q.bl.uv.x + fx * du.x) * static_cast<float>(tw), tw);
                    sy = side((q.bl.uv.y + fy * dv.y) * static_cast<float>(th), th);
                    strideX = 4;
                    strideY = tw * 4;
                } else {
                    // In a turned frame a step across the canvas moves down the sheet, so the x
                    // side is measured and clamped by the sheet's height and its stride is a whole
                    // row.
                    sx = side((q.bl.uv.y + fx * du.y) * static_cast<float>(th), th);
                    sy = side((q.bl.uv.x + fy * dv.x) * static_cast<float>(tw), tw);
                    strideX = tw * 4;
                    strideY = 4;
                }
                // The first digit is the step along the canvas's x, the second along its y.
                const std::uint8_t* p00 = px + sy.i0 * strideY + sx.i0 * strideX;
                const std::uint8_t* p10 = px + sy.i0 * strideY + sx.i1 * strideX;
                const std::uint8_t* p01 = px + sy.i1 * strideY + sx.i0 * strideX;
                const std::uint8_t* p11 = px + sy.i1 * strideY + sx.i1 * strideX;
                float src[4];
                for (int k = 0; k < 4; ++k) {
                    // The bytes are promoted to int before the subtraction, so a falling value
                    // gives a negative difference rather than wrapping. Keep the order of these
                    // float operations: an equal formula grouped differently may round to another
                    // byte.
                    const float top = p00[k] + (p10[k] - p00[k]) * sx.weight;
                    const float bottom = p01[k] + (p11[k] - p01[k]) * sx.weight;
                    src[k] = (top + (bottom - top) * sy.weight) * tint[k];
                }
                // up counts from the bottom while the image stores its top row first: in a picture
                // 10 high, up = 0 lands in row 9.
                std::uint8_t* dst =
                    image.data() + (static_cast<std::size_t>(height - 1 - up) * width + col) * 4;
                const bool copy = blend == eng::BlendFunc::disable();
                // Both weights are fixed before the loop writes anything, and they use the source
                // alpha before it is rounded.
                const float dstA = dst[3];
                const float ws = copy ? 1.0f : factor(blend.src, src[3], dstA);
                const float wd = copy ? 0.0f : factor(blend.dst, src[3], dstA);
                for (int k = 0; k < 4; ++k) {
                    const float value = copy ? src[k] : src[k] * ws + dst[k] * wd;
                    // Adding a half and cutting off rounds to nearest: 99.6 becomes 100. The clamp
                    // comes before the cast because additive blends can pass 255, and a float out
                    // of range has no defined value as a byte.
                    dst[k] = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.f, 255.f));
                }
            }
    }
    return image;
}

// Gives each test a Director set to a known window size and a new sheet, so filter settings
// changed in one test do not reach the next. The RefPtr keeps the sheet alive for the whole test.
class ComposerExact : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setWinSize({720, 1280});
        texture = noisySheet();
    }
    void TearDown() override { eng::Director::getInstance().reset(); }
    eng::RefPtr<eng::Texture2D> texture;
};

::testing::AssertionResult sameBytes(const eng::Image& got, const eng::Image& want) {
    // Sizes come first, so the byte loop stays inside both buffers.
    if (got.width() != want.width() || got.height() != want.height())
        return ::testing::AssertionFailure() << "another size";
    for (std::size_t i = 0; i < got.dataLength(); ++i)
        if (got.data()[i] != want.data()[i]) {
            // Turns the byte index into a place: at width 10, byte 57 is pixel 14, channel 1,
            // reported as (4, 1) with rows counted from the top. Only the first difference is
            // reported.
            const std::size_t pixel = i / 4;
            return ::testing::AssertionFailure()
                   << "pixel (" << pixel % static_cast<std::size_t>(got.width()) << ", "
                   << pixel / static_cast<std::size_t>(got.width()) << ") channel " << i % 4 << ": "
                   << int(got.data()[i]) << ", not " << int(want.data()[i]);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ComposerExact, SpritesComeOutByteForByteAsThePlainFormula) {
    const struct {
        const char* what;
        eng::Rect rect;
        bool rotated;
        float scale;
        bool flip, tinted, nearest;
    } cases[] = {
        {"magnified", {3, 2, 30, 28}, false, 13.7f, false, false, false},
        {"minified", {0, 0, 40, 36}, false, 0.37f, false, false, false},
        {"turned in the sheet", {5, 1, 20, 33}, true, 4.3f, false, false, false},
        {"turned and minified", {5, 1, 20, 33}, true, 0.61f, false, false, false},
        {"flipped", {2, 4, 31, 25}, false, 3.1f, true, false, false},
        {"tinted and faded", {1, 1, 36, 30}, false, 5.9f, false, true, false},
        {"nearest", {0, 0, 40, 36}, false, 7.3f, false, false, true},
    };
    for (const auto& c : cases) {
        // The sheet is shared by all rows, so the filter is set both ways each time.
        // plainPicture() reads it back from the texture, which keeps the two sides on the same
        // filter.
        if (c.nearest)
            texture->setAliasTexParameters();
        else
            texture->setAntiAliasTexParameters();
        eng::SpriteFrame* frame = eng::SpriteFrame::create(texture.get(), c.rect, c.rotated, {0, 0},
                                                           {c.rect.size.width, c.rect.size.height});
        // The last two blends weigh by the alpha already in the picture, so they also check how
        // the destination is read.
        for (const eng::BlendFunc blend :
             {eng::BlendFunc::disable(), eng::BlendFunc::alphaPremultiplied(),
              eng::BlendFunc::alphaNonPremultiplied(),
              eng::BlendFunc{eng::BlendFactor::DstAlpha, eng::BlendFactor::One},
              eng::BlendFunc{eng::BlendFactor::OneMinusDstAlpha, eng::BlendFactor::SrcAlpha}}) {
            SCOPED_TRACE(std::string(c.what) + ", blend " +
                         std::to_string(static_cast<int>(blend.src)) + "/" +
                         std::to_string(static_cast<int>(blend.dst)));
            // A new sprite for each blend, so no flip, tint or scale carries over.
            eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrame(frame);
            sprite->setFlipX(c.flip);
            sprite->setFlipY(c.flip);
            if (c.tinted) {
                sprite->setColor({255, 128, 40});
                sprite->setOpacity(150);
            }
            sprite->setBlendFunc(blend);
            sprite->setAnchorPoint({0, 0});
            sprite->setScale(c.scale);
            // A canvas a little larger than the picture, which sits a fraction
            // of a pixel off the corner.
            sprite->setPosition(1.3f, 0.6f);
            const eng::Size size = sprite->getContentSize();
            // The spare 3 pixels take up the offset and the cut-off fraction. The minified 40 x 36
            // frame is 14.8 wide and gets 14 + 3 = 17 columns, while the picture ends at 1.3 +
            // 14.8 = 16.1.
            const int w = static_cast<int>(size.width * c.scale) + 3;
            const int h = static_cast<int>(size.height * c.scale) + 3;
            eng::Image got;
            ASSERT_TRUE(composeNodePicture(*sprite, w, h, got));
            // The expected picture starts from the sprite's own quad and transform, so this checks
            // the pixel work and takes the placement as given.
            EXPECT_TRUE(
                sameBytes(got, plainPicture(*texture, {sprite->currentQuad()},
                                            sprite->getNodeToParentTransform(), blend, w, h)));
        }
    }
}

TEST_F(ComposerExact, NineSliceSpritesComeOutByteForByteAsThePlainFormula) {
    eng::SpriteFrame* frame = eng::SpriteFrame::create(texture.get(), {2, 3, 34, 30});
    // The insets are the centre part within the 34 x 30 frame. In the small case 34 - 20 leaves 14
    // columns of border, so at width 19 the centre's 20 texels share 5 pixels.
    const struct {
        eng::Size size;
        eng::Rect insets;
    } cases[] = {
        // A panel whose centre is stretched twentyfold, made in several bands.
        {{720, 1024}, {6, 5, 22, 20}},
        // Small, with a centre squeezed below one texel a pixel.
        {{19, 17}, {7, 6, 20, 18}},
    };
    for (const auto& c : cases)
        for (const eng::BlendFunc blend :
             {eng::BlendFunc::disable(), eng::BlendFunc::alphaPremultiplied(),
              eng::BlendFunc{eng::BlendFactor::DstAlpha, eng::BlendFactor::One}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.size.width)) + ", blend " +
                         std::to_string(static_cast<int>(blend.src)));
            eng::RefPtr<eng::Scale9Sprite> panel =
                eng::Scale9Sprite::createWithSpriteFrame(frame, c.insets);
            panel->setAnchorPoint({0, 0});
            panel->setPreferredSize(c.size);
            panel->setBlendFunc(blend);
            panel->setColor({200, 255, 90});
            // The canvas is exactly the panel's size, and with the anchor at the corner and no
            // offset the pieces reach every edge of it.
            const int w = static_cast<int>(c.size.width), h = static_cast<int>(c.size.height);
            eng::Image got;
            ASSERT_TRUE(composeNodePicture(*panel, w, h, got));
            // All pieces go into one plain picture in the panel's order. A seam drawn twice or
            // left open by the composer would differ here.
            EXPECT_TRUE(
                sameBytes(got, plainPicture(*texture, panel->pieces(),
                                            panel->getNodeToParentTransform(), blend, w, h)));
        }
}
