#include "QvPictureComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "scene/Sprite.h"

namespace {

struct Sheet {
    const std::uint8_t* px;
    int w, h;
    const std::uint8_t* at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return px + (static_cast<std::size_t>(y) * w + x) * 4;
    }
};

// The texel under (tx, ty), in texel units from the sheet's top-left corner.
void sampleNearest(const Sheet& s, float tx, float ty, std::uint8_t* out) {
    const std::uint8_t* t =
        s.at(static_cast<int>(std::floor(tx)), static_cast<int>(std::floor(ty)));
    std::copy(t, t + 4, out);
}

// The four texels round (tx, ty), weighted by distance, as GL_LINEAR does.
void sampleLinear(const Sheet& s, float tx, float ty, std::uint8_t* out) {
    const float u = tx - 0.5f, v = ty - 0.5f;
    const float fu = std::floor(u), fv = std::floor(v);
    const int x = static_cast<int>(fu), y = static_cast<int>(fv);
    const float a = u - fu, b = v - fv;
    const std::uint8_t *p00 = s.at(x, y), *p10 = s.at(x + 1, y);
    const std::uint8_t *p01 = s.at(x, y + 1), *p11 = s.at(x + 1, y + 1);
    for (int c = 0; c < 4; ++c) {
        const float top = p00[c] + (p10[c] - p00[c]) * a;
        const float bottom = p01[c] + (p11[c] - p01[c]) * a;
        const float value = top + (bottom - top) * b;
        out[c] = static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    }
}

}  // namespace

bool composeSpritePicture(const eng::Sprite& sprite, int width, int height, eng::Image& out) {
    const eng::Texture2D* texture = sprite.getTexture();
    if (!texture || texture->isRenderTarget() || width <= 0 || height <= 0) return false;
    const eng::TexParams& params = texture->getTexParameters();
    if (params.wrapS != eng::TextureWrap::Clamp || params.wrapT != eng::TextureWrap::Clamp)
        return false;
    // The renderer multiplies by the sprite's colour: only plain white and
    // fully opaque leaves the sheet's texels as they are.
    const eng::Color3B tint = sprite.getDisplayedColor();
    if (tint.r != 255 || tint.g != 255 || tint.b != 255 || sprite.getDisplayedOpacity() != 255)
        return false;
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    const int tw = texture->pixelsWide(), th = texture->pixelsHigh();
    if (tw <= 0 || th <= 0 || pixels.size() != static_cast<std::size_t>(tw) * th * 4) return false;
    const eng::SpriteFrame* frame = sprite.displayFrame();
    if (!frame) return false;

    // The quad as the sprite builds it: the trimmed picture inside the
    // untrimmed box, moved by the offset, then scaled into canvas pixels.
    const eng::Rect& rect = sprite.getTextureRect();
    const bool rotated = sprite.isTextureRectRotated();
    const float w = rect.size.width, h = rect.size.height;
    if (!(w > 0 && h > 0)) return false;
    const eng::Size content = sprite.getContentSize();
    const float sx = sprite.getScaleX(), sy = sprite.getScaleY();
    if (!(sx > 0 && sy > 0)) return false;
    const float x0 = ((content.width - w) * 0.5f + frame->getOffset().x) * sx;
    const float y0 = ((content.height - h) * 0.5f + frame->getOffset().y) * sy;
    const float x1 = x0 + w * sx, y1 = y0 + h * sy;

    const Sheet sheet{pixels.data(), tw, th};
    const bool linear = params.minFilter == eng::TextureFilter::Linear;
    const bool magLinear = params.magFilter == eng::TextureFilter::Linear;
    // Magnified where a canvas pixel covers less than a texel.
    const bool useLinear = (sx >= 1.0f && sy >= 1.0f) ? magLinear : linear;

    eng::Image image(width, height);
    for (int row = 0; row < height; ++row) {
        // Canvas rows are counted from the bottom, the picture's from the top.
        const float cy = static_cast<float>(height - row) - 0.5f;
        if (cy < y0 || cy >= y1) continue;
        float fy = (cy - y0) / sy;  // picture units up from its bottom edge
        if (sprite.isFlipY()) fy = h - fy;
        std::uint8_t* dst = image.data() + static_cast<std::size_t>(row) * width * 4;
        for (int col = 0; col < width; ++col, dst += 4) {
            const float cx = static_cast<float>(col) + 0.5f;
            if (cx < x0 || cx >= x1) continue;
            float fx = (cx - x0) / sx;
            if (sprite.isFlipX()) fx = w - fx;
            // Turned clockwise in the sheet: the picture's rows run down its columns.
            const float tx = rotated ? rect.origin.x + fy : rect.origin.x + fx;
            const float ty = rotated ? rect.origin.y + fx : rect.origin.y + h - fy;
            if (useLinear)
                sampleLinear(sheet, tx, ty, dst);
            else
                sampleNearest(sheet, tx, ty, dst);
        }
    }
    image.setPremultipliedAlpha(texture->hasPremultipliedAlpha());
    out = std::move(image);
    return true;
}
