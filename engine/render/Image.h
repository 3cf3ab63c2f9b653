#pragma once
// A picture in memory: RGBA8, rows top first, four bytes per pixel in the order
// red, green, blue, alpha. PNG files are read through libpng and written
// through zlib, several bands of rows at once.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Color.h"

namespace eng {

class Image {
public:
    Image() = default;
    // A transparent picture of that size.
    Image(int width, int height);

    // Decodes PNG bytes (any colour type becomes RGBA8, straight alpha). On
    // failure logs one line naming `what` and leaves the image empty.
    bool initWithPngData(const void* data, std::size_t size, const std::string& what = "PNG data");
    // The same without a log line: on failure `why` (when given) says what
    // went wrong. Touches nothing but this image, so a worker thread may use it.
    bool decodePng(const void* data, std::size_t size, std::string* why = nullptr);
    // Reads a PNG file by name through FileUtils.
    bool initWithFile(const std::string& name);
    // Copies width × height RGBA8 pixels, rows top first.
    bool initWithRawData(const std::uint8_t* rgba, int width, int height, bool premultiplied);

    // PNG bytes of the picture (RGB when it is opaque, RGBA otherwise); empty
    // (one log line) when there is nothing to encode.
    std::string encodePng() const;
    bool saveToFile(const std::string& path) const;

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::size_t dataLength() const { return pixels_.size(); }

    // Whether the colours are already multiplied by their alpha.
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool premultiplied) { premultiplied_ = premultiplied; }
    // Multiplies colours by alpha (once: a premultiplied image is left alone).
    void premultiplyAlpha();
    // Hands the pixels over (to a texture, without copying them); the image
    // is empty after.
    std::vector<std::uint8_t> releasePixels();
    void flipVertically();
    // Blue-green-red-alpha pixels into red-green-blue-alpha (a frame read
    // back in the driver's own order), or back.
    void swapRedAndBlue();
    // Every alpha to 255: a screenshot is for people, whatever alpha the frame left.
    void makeOpaque();

    // (x, y) from the top-left; outside the picture gives transparent black.
    Color4B pixelAt(int x, int y) const;
    void setPixel(int x, int y, Color4B c);

private:
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace eng
