#include "HSVTexture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/Image.h"

namespace {

// A saturation pushed to zero or below still keeps a trace of colour, so
// white elements come out as a very light grey of the picture's hue.
constexpr double kMinSaturation = static_cast<double>(0.01f);

std::uint8_t toChannel(double c) {
    // Only a hue below zero with a large saturation can overshoot 255.
    const double whole = std::trunc(c);
    if (!(whole > 0.0)) return 0;
    if (whole >= 255.0) return 255;
    return static_cast<std::uint8_t>(whole);
}

}  // namespace

HSVTexture2D* HSVTexture2D::create(const eng::Image& image, const HSVColor& color) {
    auto* texture = new HSVTexture2D(color);
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

HSVTexture2D* HSVTexture2D::createShifted(const eng::Image& image, const HSVColor& color,
                                          std::vector<std::uint8_t> shifted) {
    auto* texture = new HSVTexture2D(color);
    const bool made = image.empty()
                          ? texture->Texture2D::initWithImage(image)  // refuses, logged
                          : texture->initWithPixels(std::move(shifted), image.width(),
                                                    image.height(), image.hasPremultipliedAlpha());
    if (!made) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool HSVTexture2D::initWithImage(const eng::Image& image) {
    if (image.empty()) return Texture2D::initWithImage(image);  // refuses with its log line
    return initWithPixels(shiftedPixels(image, color_), image.width(), image.height(),
                          image.hasPremultipliedAlpha());
}

std::vector<std::uint8_t> HSVTexture2D::shiftedPixels(const eng::Image& image,
                                                      const HSVColor& color) {
    std::vector<std::uint8_t> pixels(image.data(), image.data() + image.dataLength());
    shiftPixels(pixels.data(), pixels.size() / 4, color);
    return pixels;
}

void HSVTexture2D::shiftPixels(std::uint8_t* rgba, std::size_t count, const HSVColor& color) {
    for (std::size_t n = 0; n < count; ++n, rgba += 4) {
        const double r = rgba[0], g = rgba[1], b = rgba[2];

        // RGB -> HSV, hexcone model.
        const double max = std::max({r, g, b});
        const double min = std::min({r, g, b});
        const double delta = max - min;
        double h, s;
        if (max == 0.0) {
            s = 0.0;
            h = -1.0;
        } else {
            s = delta / max;
            if (delta == 0.0) {
                h = 0.0;  // grey: no hue to speak of
            } else {
                if (r == max)
                    h = (g - b) / delta;
                else if (g == max)
                    h = 2.0 + (b - r) / delta;
                else
                    h = 4.0 + (r - g) / delta;
                h *= 60.0;
                if (h < 0.0) h += 360.0;
            }
        }

        double hs = h + color.hue;
        double ss = s + color.saturation;
        const double vs = max + color.value;
        if (ss <= 0.0) ss = kMinSaturation;

        // HSV -> RGB. A hue pushed below zero is deliberately not wrapped: the
        // textures were tuned with the colours this gives (sector 0 with a
        // negative fraction, or the last sector below -60).
        if (hs >= 360.0) hs = 0.0;
        const double x = hs / 60.0;
        const int i = static_cast<int>(x);
        const double f = x - i;
        const double p = vs * (1.0 - ss);
        const double q = vs * (1.0 - ss * f);
        const double t = vs * (1.0 - ss * (1.0 - f));
        double ro, go, bo;
        switch (i) {
            case 0:
                ro = vs, go = t, bo = p;
                break;
            case 1:
                ro = q, go = vs, bo = p;
                break;
            case 2:
                ro = p, go = vs, bo = t;
                break;
            case 3:
                ro = p, go = q, bo = vs;
                break;
            case 4:
                ro = t, go = p, bo = vs;
                break;
            default:
                ro = vs, go = p, bo = q;
                break;
        }
        rgba[0] = toChannel(ro);
        rgba[1] = toChannel(go);
        rgba[2] = toChannel(bo);
    }
}
