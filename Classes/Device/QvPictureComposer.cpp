#include "QvPictureComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/SideBySide.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

using eng::BlendFactor;

struct Sheet {
    const std::uint8_t* px;
    int w, h;
    bool linear;
    const std::uint8_t* at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return px + (static_cast<std::size_t>(y) * w + x) * 4;
    }
    // The texel colour at (tx, ty), in texels from the top-left corner, 0..255.
    void sample(float tx, float ty, float* out) const {
        if (!linear) {
            const std::uint8_t* t =
                at(static_cast<int>(std::floor(tx)), static_cast<int>(std::floor(ty)));
            for (int c = 0; c < 4; ++c) out[c] = t[c];
            return;
        }
        // The four texels round the point, weighted by distance, as GL_LINEAR.
        const float u = tx - 0.5f, v = ty - 0.5f;
        const float fu = std::floor(u), fv = std::floor(v);
        const int x = static_cast<int>(fu), y = static_cast<int>(fv);
        const float a = u - fu, b = v - fv;
        const std::uint8_t *p00 = at(x, y), *p10 = at(x + 1, y);
        const std::uint8_t *p01 = at(x, y + 1), *p11 = at(x + 1, y + 1);
        for (int c = 0; c < 4; ++c) {
            const float top = p00[c] + (p10[c] - p00[c]) * a;
            const float bottom = p01[c] + (p11[c] - p01[c]) * a;
            out[c] = top + (bottom - top) * b;
        }
    }
};

bool knownFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
        case BlendFactor::One:
        case BlendFactor::SrcAlpha:
        case BlendFactor::OneMinusSrcAlpha:
        case BlendFactor::DstAlpha:
        case BlendFactor::OneMinusDstAlpha:
            return true;
        default:
            return false;
    }
}

// The factor's weight, 0..1, for a source and destination alpha of 0..255.
float weight(BlendFactor f, float srcA, float dstA) {
    switch (f) {
        case BlendFactor::Zero:
            return 0.0f;
        case BlendFactor::SrcAlpha:
            return srcA / 255.0f;
        case BlendFactor::OneMinusSrcAlpha:
            return 1.0f - srcA / 255.0f;
        case BlendFactor::DstAlpha:
            return dstA / 255.0f;
        case BlendFactor::OneMinusDstAlpha:
            return 1.0f - dstA / 255.0f;
        default:
            return 1.0f;
    }
}

// The weight of a blend factor written as k0 + ks·srcA/255 + kd·dstA/255:
// for each factor the composer takes, exactly the float weight() gives (the
// terms that are zero add nothing, 1 + -x is 1 - x), without a switch.
struct Weights {
    float k0, ks, kd;
};

Weights weightsOf(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return {0, 0, 0};
        case BlendFactor::SrcAlpha:
            return {0, 1, 0};
        case BlendFactor::OneMinusSrcAlpha:
            return {1, -1, 0};
        case BlendFactor::DstAlpha:
            return {0, 0, 1};
        case BlendFactor::OneMinusDstAlpha:
            return {1, 0, -1};
        default:
            return {1, 0, 0};
    }
}

// One pixel's four channels, worked on together. Each lane does the very
// operations the per-channel formula does, in the same order, so the bytes
// come out the same.
using F4 = float __attribute__((vector_size(16)));
using U8x4 = std::uint8_t __attribute__((vector_size(4)));
using I4 = std::int32_t __attribute__((vector_size(16)));

#if defined(__SSE2__)
inline F4 load4(const std::uint8_t* p) {
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return reinterpret_cast<F4>(_mm_cvtepi32_ps(wide));
}

// Rounded to the nearest byte, as std::clamp(value + 0.5f, 0, 255) and a cast
// (for a value of at least -0.5, the only ones made here, max and min clamp
// the same).
inline void store4(F4 value, std::uint8_t* p) {
    const __m128 v = _mm_min_ps(
        _mm_max_ps(reinterpret_cast<__m128>(value + 0.5f), _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i words = _mm_cvttps_epi32(v);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
    const std::int32_t word = _mm_cvtsi128_si32(bytes);
    std::memcpy(p, &word, sizeof word);
}
#else
inline F4 load4(const std::uint8_t* p) {
    U8x4 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, F4);
}

// Rounded to the nearest byte, as std::clamp(value + 0.5f, 0, 255) and a cast.
inline void store4(F4 value, std::uint8_t* p) {
    const F4 zero{0, 0, 0, 0}, top{255, 255, 255, 255};
    F4 v = value + 0.5f;
    v = v < zero ? zero : v;
    v = top < v ? top : v;
    const U8x4 bytes = __builtin_convertvector(__builtin_convertvector(v, I4), U8x4);
    std::memcpy(p, &bytes, sizeof bytes);
}
#endif

// The texels of n columns in two texel rows, each column mixed between its two
// texels by its weight: the first row's mix in `top`, the second's less it in
// `diff`.
void mixRow(const std::uint8_t* row0, const std::uint8_t* row1, const std::size_t* off0,
            const std::size_t* off1, const float* weight, int n, F4* top, F4* diff) {
    for (int i = 0; i < n; ++i) {
        const F4 p00 = load4(row0 + off0[i]), p10 = load4(row0 + off1[i]);
        const F4 p01 = load4(row1 + off0[i]), p11 = load4(row1 + off1[i]);
        const float a = weight[i];
        const F4 t = p00 + (p10 - p00) * a;
        const F4 bottom = p01 + (p11 - p01) * a;
        top[i] = t;
        diff[i] = bottom - t;
    }
}

// A row mixed b of the way from its top texel row to its bottom one, tinted
// and copied (BlendFunc::disable()).
void copyRow(const F4* top, const F4* diff, float b, F4 tint, int n, std::uint8_t* dst) {
    for (int i = 0; i < n; ++i, dst += 4) store4((top[i] + diff[i] * b) * tint, dst);
}

// The same row blended into what the canvas holds.
void blendRow(const F4* top, const F4* diff, float b, F4 tint, Weights ws, Weights wd, int n,
              std::uint8_t* dst) {
    for (int i = 0; i < n; ++i, dst += 4) {
        const F4 src = (top[i] + diff[i] * b) * tint;
        const F4 d = load4(dst);
        const float srcA = src[3] / 255.0f, dstA = d[3] / 255.0f;
        const float s = ws.k0 + ws.ks * srcA + ws.kd * dstA;
        const float t = wd.k0 + wd.ks * srcA + wd.kd * dstA;
        store4(src * s + d * t, dst);
    }
}

struct Picture {
    const eng::Texture2D* texture = nullptr;
    std::vector<eng::Quad> quads;  // node space
    eng::BlendFunc blend;
};

bool pictureOf(const eng::Node& node, Picture& p) {
    if (node.getChildrenCount() != 0) return false;
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
        p.texture = sprite->drawnTexture();
        p.quads.push_back(sprite->currentQuad());
        p.blend = sprite->getBlendFunc();
        return true;
    }
    if (const auto* nine = dynamic_cast<const eng::Scale9Sprite*>(&node)) {
        p.texture = nine->getTexture();
        p.quads = nine->pieces();
        p.blend = nine->getBlendFunc();
        return true;
    }
    return false;
}

// Everything the CPU needs to draw the node as the renderer would; false for
// a node it cannot draw the same.
bool prepare(const eng::Node& node, Picture& picture, eng::AffineTransform& xf) {
    if (!pictureOf(node, picture)) return false;
    const eng::Texture2D* texture = picture.texture;
    if (!texture || texture->isRenderTarget()) return false;
    const eng::TexParams& params = texture->getTexParameters();
    if (params.wrapS != eng::TextureWrap::Clamp || params.wrapT != eng::TextureWrap::Clamp)
        return false;
    const eng::BlendFunc blend = picture.blend;
    if (!(blend == eng::BlendFunc::disable()) &&
        (!knownFactor(blend.src) || !knownFactor(blend.dst)))
        return false;
    const int tw = texture->pixelsWide(), th = texture->pixelsHigh();
    if (tw <= 0 || th <= 0) return false;
    if (!texture->hasPendingPixels() &&
        texture->pixels().size() != static_cast<std::size_t>(tw) * th * 4)
        return false;
    // Upright on the canvas: scaled and moved, never turned or sheared.
    xf = node.getNodeToParentTransform();
    if (xf.b != 0.0f || xf.c != 0.0f || !(std::fabs(xf.a) > 0) || !(std::fabs(xf.d) > 0))
        return false;
    for (const eng::Quad& q : picture.quads) {
        const eng::Vec2 bl = xf.apply(q.bl.pos), br = xf.apply(q.br.pos);
        const eng::Vec2 tl = xf.apply(q.tl.pos), tr = xf.apply(q.tr.pos);
        if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
        // One colour, and texture coordinates that are linear over the quad.
        const eng::Color4B c = q.bl.color;
        for (const eng::Vertex* v : {&q.br, &q.tl, &q.tr})
            if (v->color.r != c.r || v->color.g != c.g || v->color.b != c.b || v->color.a != c.a)
                return false;
        if (std::fabs(q.br.uv.x + q.tl.uv.x - q.bl.uv.x - q.tr.uv.x) > 1e-5f ||
            std::fabs(q.br.uv.y + q.tl.uv.y - q.bl.uv.y - q.tr.uv.y) > 1e-5f)
            return false;
    }
    return true;
}

}  // namespace

bool canComposeNodePicture(const eng::Node& node, bool* premultiplied, bool* sheetInMemory) {
    Picture picture;
    eng::AffineTransform xf;
    if (!prepare(node, picture, xf)) return false;
    if (premultiplied) *premultiplied = picture.texture->hasPremultipliedAlpha();
    if (sheetInMemory) *sheetInMemory = !picture.texture->hasPendingPixels();
    return true;
}

bool composeNodePicture(const eng::Node& node, int width, int height, eng::Image& out) {
    if (width <= 0 || height <= 0) return false;
    Picture picture;
    eng::AffineTransform xf;
    if (!prepare(node, picture, xf)) return false;
    const eng::Texture2D* texture = picture.texture;
    const eng::TexParams& params = texture->getTexParameters();
    const eng::BlendFunc blend = picture.blend;
    const bool disabled = blend == eng::BlendFunc::disable();
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    const int tw = texture->pixelsWide(), th = texture->pixelsHigh();
    if (pixels.size() != static_cast<std::size_t>(tw) * th * 4) return false;

    // Magnified where a canvas pixel covers less than a texel.
    const bool magnified = std::fabs(xf.a) >= 1.0f && std::fabs(xf.d) >= 1.0f;
    const Sheet sheet{
        pixels.data(), tw, th,
        (magnified ? params.magFilter : params.minFilter) == eng::TextureFilter::Linear};

    // Each quad as the rows and columns it covers. A quad whose texture
    // coordinates follow the canvas's axes (every sprite, turned in the sheet
    // or not) has the texels and weights of each column worked out once.
    struct Piece {
        const eng::Quad* q;
        eng::Vec2 bl;
        float w, h;
        eng::Vec2 du, dv;
        float tint[4];
        int col0, col1, up0, up1;
        bool separable, columnsAlongX;
        std::vector<std::size_t> off0, off1;  // per column, bytes into the sheet
        std::vector<float> weight;
    };
    // The texels either side of texel coordinate t (in texels) along an axis
    // of n texels `stride` bytes apart, and the weight of the second.
    auto along = [&](float t, int n, std::size_t stride, std::size_t& o0, std::size_t& o1,
                     float& a) {
        if (!sheet.linear) {
            const int i = std::clamp(static_cast<int>(std::floor(t)), 0, n - 1);
            o0 = o1 = static_cast<std::size_t>(i) * stride;
            a = 0.0f;
            return;
        }
        const float u = t - 0.5f, fu = std::floor(u);
        const int i = static_cast<int>(fu);
        o0 = static_cast<std::size_t>(std::clamp(i, 0, n - 1)) * stride;
        o1 = static_cast<std::size_t>(std::clamp(i + 1, 0, n - 1)) * stride;
        a = u - fu;
    };
    const std::size_t rowStride = static_cast<std::size_t>(tw) * 4;
    std::vector<Piece> pieces;
    for (const eng::Quad& q : picture.quads) {
        Piece p;
        p.q = &q;
        p.bl = xf.apply(q.bl.pos);
        const eng::Vec2 br = xf.apply(q.br.pos), tl = xf.apply(q.tl.pos);
        p.w = br.x - p.bl.x;
        p.h = tl.y - p.bl.y;
        if (p.w == 0.0f || p.h == 0.0f) continue;  // nothing to cover
        p.du = {q.br.uv.x - q.bl.uv.x, q.br.uv.y - q.bl.uv.y};
        p.dv = {q.tl.uv.x - q.bl.uv.x, q.tl.uv.y - q.bl.uv.y};
        const eng::Color4B c = q.bl.color;
        p.tint[0] = c.r / 255.0f;
        p.tint[1] = c.g / 255.0f;
        p.tint[2] = c.b / 255.0f;
        p.tint[3] = c.a / 255.0f;
        const float x0 = std::min(p.bl.x, br.x), x1 = std::max(p.bl.x, br.x);
        const float y0 = std::min(p.bl.y, tl.y), y1 = std::max(p.bl.y, tl.y);
        p.col0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
        p.col1 = std::min(width, static_cast<int>(std::ceil(x1 - 0.5f)));
        p.up0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
        p.up1 = std::min(height, static_cast<int>(std::ceil(y1 - 0.5f)));
        if (p.col0 >= p.col1 || p.up0 >= p.up1) continue;
        p.columnsAlongX = p.du.y == 0.0f && p.dv.x == 0.0f;
        p.separable = p.columnsAlongX || (p.du.x == 0.0f && p.dv.y == 0.0f);
        if (p.separable) {
            const std::size_t n = static_cast<std::size_t>(p.col1 - p.col0);
            p.off0.resize(n);
            p.off1.resize(n);
            p.weight.resize(n);
            for (int col = p.col0; col < p.col1; ++col) {
                const float fx = (static_cast<float>(col) + 0.5f - p.bl.x) / p.w;
                const std::size_t i = static_cast<std::size_t>(col - p.col0);
                if (p.columnsAlongX)
                    along((q.bl.uv.x + fx * p.du.x) * static_cast<float>(tw), tw, 4, p.off0[i],
                          p.off1[i], p.weight[i]);
                else
                    along((q.bl.uv.y + fx * p.du.y) * static_cast<float>(th), th, rowStride,
                          p.off0[i], p.off1[i], p.weight[i]);
            }
        }
        pieces.push_back(std::move(p));
    }

    eng::Image image(width, height);
    // The general per-pixel path, for quads whose texture coordinates do not
    // follow the canvas's axes.
    auto put = [&](const float* src, std::uint8_t* dst) {
        if (disabled) {
            for (int k = 0; k < 4; ++k)
                dst[k] = static_cast<std::uint8_t>(std::clamp(src[k] + 0.5f, 0.f, 255.f));
            return;
        }
        const float dstA = dst[3];
        const float ws = weight(blend.src, src[3], dstA);
        const float wd = weight(blend.dst, src[3], dstA);
        for (int k = 0; k < 4; ++k) {
            const float value = src[k] * ws + static_cast<float>(dst[k]) * wd;
            dst[k] = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.f, 255.f));
        }
    };
    const Weights ws = weightsOf(blend.src), wd = weightsOf(blend.dst);
    // Canvas rows are counted from the bottom, the image's from the top.
    auto drawRows = [&](int rowsFrom, int rowsTo) {
        // One row of a piece mixed along its columns: the texels' mix along
        // the column axis for the row's two texel rows, and their difference.
        std::vector<F4> top, diff;
        for (const Piece& p : pieces) {
            const eng::Quad& q = *p.q;
            const int upFrom = std::max(p.up0, rowsFrom), upTo = std::min(p.up1, rowsTo);
            if (upFrom >= upTo) continue;
            if (!p.separable) {
                for (int up = upFrom; up < upTo; ++up) {
                    const float fy = (static_cast<float>(up) + 0.5f - p.bl.y) / p.h;
                    std::uint8_t* dst =
                        image.data() +
                        (static_cast<std::size_t>(height - 1 - up) * width + p.col0) * 4;
                    for (int col = p.col0; col < p.col1; ++col, dst += 4) {
                        const float fx = (static_cast<float>(col) + 0.5f - p.bl.x) / p.w;
                        const float u = q.bl.uv.x + fx * p.du.x + fy * p.dv.x;
                        const float v = q.bl.uv.y + fx * p.du.y + fy * p.dv.y;
                        float src[4];
                        sheet.sample(u * static_cast<float>(tw), v * static_cast<float>(th), src);
                        for (int k = 0; k < 4; ++k) src[k] *= p.tint[k];
                        put(src, dst);
                    }
                }
                continue;
            }
            const int n = p.col1 - p.col0;
            top.resize(static_cast<std::size_t>(n));
            diff.resize(static_cast<std::size_t>(n));
            const F4 tint{p.tint[0], p.tint[1], p.tint[2], p.tint[3]};
            // Texel rows already mixed into top and diff (none yet).
            std::size_t mixed0 = SIZE_MAX, mixed1 = SIZE_MAX;
            for (int up = upFrom; up < upTo; ++up) {
                const float fy = (static_cast<float>(up) + 0.5f - p.bl.y) / p.h;
                std::size_t r0, r1;
                float b;
                if (p.columnsAlongX)
                    along((q.bl.uv.y + fy * p.dv.y) * static_cast<float>(th), th, rowStride, r0, r1,
                          b);
                else
                    along((q.bl.uv.x + fy * p.dv.x) * static_cast<float>(tw), tw, 4, r0, r1, b);
                // A magnified piece shows the same two texel rows on many
                // canvas rows: they are mixed once.
                if (r0 != mixed0 || r1 != mixed1) {
                    mixRow(pixels.data() + r0, pixels.data() + r1, p.off0.data(), p.off1.data(),
                           p.weight.data(), n, top.data(), diff.data());
                    mixed0 = r0;
                    mixed1 = r1;
                }
                std::uint8_t* dst =
                    image.data() + (static_cast<std::size_t>(height - 1 - up) * width + p.col0) * 4;
                if (disabled)
                    copyRow(top.data(), diff.data(), b, tint, n, dst);
                else
                    blendRow(top.data(), diff.data(), b, tint, ws, wd, n, dst);
            }
        }
    };
    // A large picture (a stretched panel) is made in bands of rows at once.
    const int bands = eng::sideBySidePieces(
        static_cast<int>(static_cast<long>(width) * height / (128 * 1024)), 8);
    eng::runSideBySide(
        bands, [&](int band) { drawRows(height * band / bands, height * (band + 1) / bands); });
    image.setPremultipliedAlpha(texture->hasPremultipliedAlpha());
    out = std::move(image);
    return true;
}
