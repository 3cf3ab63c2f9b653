#pragma once
// A texture whose pixels are a picture moved in hue, saturation and value.
// The colour shift runs once, when the texture is built; during play the
// element textures are ordinary textures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "HSVColor.h"
#include "render/Texture2D.h"

class HSVTexture2D : public eng::Texture2D {
public:
    explicit HSVTexture2D(const HSVColor& color) : color_(color) {}

    // Autoreleased; null (one log line from the texture) for an empty image.
    static HSVTexture2D* create(const eng::Image& image, const HSVColor& color);

    // Autoreleased: a texture of `image` shifted by `color`, from `shifted`,
    // what shiftedPixels(image, color) gave (the shift may so run on another
    // thread). Null (one log line from the texture) for an empty image.
    static HSVTexture2D* createShifted(const eng::Image& image, const HSVColor& color,
                                       std::vector<std::uint8_t> shifted);

    // Shifts a copy of the image's pixels and keeps its premultiplied flag.
    bool initWithImage(const eng::Image& image) override;

    const HSVColor& getHSVColor() const { return color_; }

    // The shift itself, in place, over `count` RGBA8 pixels (red in the lowest
    // byte of each 32-bit pixel). Alpha is never touched.
    static void shiftPixels(std::uint8_t* rgba, std::size_t count, const HSVColor& color);
    // A copy of the image's pixels, shifted. Safe on any thread.
    static std::vector<std::uint8_t> shiftedPixels(const eng::Image& image, const HSVColor& color);

private:
    HSVColor color_;
};
