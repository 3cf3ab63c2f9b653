#include "QvPictureComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

}  // namespace

bool composeNodePicture(const eng::Node& node, int width, int height, eng::Image& out) {
    if (width <= 0 || height <= 0) return false;
    Picture picture;
    if (!pictureOf(node, picture)) return false;
    const eng::Texture2D* texture = picture.texture;
    if (!texture || texture->isRenderTarget()) return false;
    const eng::TexParams& params = texture->getTexParameters();
    if (params.wrapS != eng::TextureWrap::Clamp || params.wrapT != eng::TextureWrap::Clamp)
        return false;
    const eng::BlendFunc blend = picture.blend;
    const bool disabled = blend == eng::BlendFunc::disable();
    if (!disabled && (!knownFactor(blend.src) || !knownFactor(blend.dst))) return false;
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    const int tw = texture->pixelsWide(), th = texture->pixelsHigh();
    if (tw <= 0 || th <= 0 || pixels.size() != static_cast<std::size_t>(tw) * th * 4) return false;

    // Upright on the canvas: scaled and moved, never turned or sheared.
    const eng::AffineTransform& xf = node.getNodeToParentTransform();
    if (xf.b != 0.0f || xf.c != 0.0f) return false;
    const float sx = std::fabs(xf.a), sy = std::fabs(xf.d);
    if (!(sx > 0 && sy > 0)) return false;
    // Magnified where a canvas pixel covers less than a texel.
    const bool magnified = sx >= 1.0f && sy >= 1.0f;
    const Sheet sheet{
        pixels.data(), tw, th,
        (magnified ? params.magFilter : params.minFilter) == eng::TextureFilter::Linear};

    eng::Image image(width, height);
    for (const eng::Quad& q : picture.quads) {
        const eng::Vec2 bl = xf.apply(q.bl.pos), br = xf.apply(q.br.pos);
        const eng::Vec2 tl = xf.apply(q.tl.pos), tr = xf.apply(q.tr.pos);
        if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
        const float w = br.x - bl.x, h = tl.y - bl.y;
        if (w == 0.0f || h == 0.0f) continue;  // nothing to cover
        // One colour, and texture coordinates that are linear over the quad.
        const eng::Color4B c = q.bl.color;
        for (const eng::Vertex* v : {&q.br, &q.tl, &q.tr})
            if (v->color.r != c.r || v->color.g != c.g || v->color.b != c.b || v->color.a != c.a)
                return false;
        const eng::Vec2 du = {q.br.uv.x - q.bl.uv.x, q.br.uv.y - q.bl.uv.y};
        const eng::Vec2 dv = {q.tl.uv.x - q.bl.uv.x, q.tl.uv.y - q.bl.uv.y};
        if (std::fabs(q.bl.uv.x + du.x + dv.x - q.tr.uv.x) > 1e-5f ||
            std::fabs(q.bl.uv.y + du.y + dv.y - q.tr.uv.y) > 1e-5f)
            return false;
        const float tint[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};

        const float x0 = std::min(bl.x, br.x), x1 = std::max(bl.x, br.x);
        const float y0 = std::min(bl.y, tl.y), y1 = std::max(bl.y, tl.y);
        const int col0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
        const int col1 = std::min(width, static_cast<int>(std::ceil(x1 - 0.5f)));
        // Canvas rows are counted from the bottom, the image's from the top.
        const int up0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
        const int up1 = std::min(height, static_cast<int>(std::ceil(y1 - 0.5f)));
        for (int up = up0; up < up1; ++up) {
            const float fy = (static_cast<float>(up) + 0.5f - bl.y) / h;
            std::uint8_t* dst =
                image.data() + (static_cast<std::size_t>(height - 1 - up) * width + col0) * 4;
            for (int col = col0; col < col1; ++col, dst += 4) {
                const float fx = (static_cast<float>(col) + 0.5f - bl.x) / w;
                const float u = q.bl.uv.x + fx * du.x + fy * dv.x;
                const float v = q.bl.uv.y + fx * du.y + fy * dv.y;
                float src[4];
                sheet.sample(u * static_cast<float>(tw), v * static_cast<float>(th), src);
                for (int k = 0; k < 4; ++k) src[k] *= tint[k];
                if (disabled) {
                    for (int k = 0; k < 4; ++k)
                        dst[k] = static_cast<std::uint8_t>(std::clamp(src[k] + 0.5f, 0.f, 255.f));
                    continue;
                }
                const float dstA = dst[3];
                const float ws = weight(blend.src, src[3], dstA);
                const float wd = weight(blend.dst, src[3], dstA);
                for (int k = 0; k < 4; ++k) {
                    const float value = src[k] * ws + static_cast<float>(dst[k]) * wd;
                    dst[k] = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.f, 255.f));
                }
            }
        }
    }
    image.setPremultipliedAlpha(texture->hasPremultipliedAlpha());
    out = std::move(image);
    return true;
}
