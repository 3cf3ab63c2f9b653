#include "render/Image.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include "base/Log.h"
#include "services/FileUtils.h"

namespace eng {

namespace {
// No texture can be larger; a header that claims more is corrupt or hostile,
// and must not make us allocate gigabytes.
constexpr png_uint_32 kMaxSide = 8192;
}  // namespace

Image::Image(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

bool Image::initWithPngData(const void* data, std::size_t size, const std::string& what) {
    *this = Image();
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!data || size == 0 || !png_image_begin_read_from_memory(&img, data, size)) {
        log("Image: cannot decode %s: %s", what.c_str(), size == 0 ? "no data" : img.message);
        png_image_free(&img);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        log("Image: cannot decode %s: size %ux%u out of range", what.c_str(), img.width,
            img.height);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        log("Image: cannot decode %s: %s", what.c_str(), img.message);
        png_image_free(&img);
        return false;
    }
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    pixels_ = std::move(pixels);
    premultiplied_ = false;
    return true;
}

bool Image::initWithFile(const std::string& name) {
    *this = Image();
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        log("Image: file \"%s\" not found", name.c_str());
        return false;
    }
    auto bytes = FileUtils::readFile(full);
    if (!bytes) return false;  // readFile has said why
    return initWithPngData(bytes->data(), bytes->size(), "\"" + name + "\"");
}

bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0) {
        log("Image: raw pixels of %dx%d refused", width, height);
        *this = Image();
        return false;
    }
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    pixels_.assign(rgba,
                   rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return true;
}

std::string Image::encodePng() const {
    if (empty()) {
        log("Image: nothing to encode (empty image)");
        return {};
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width_);
    img.height = static_cast<png_uint_32>(height_);
    img.format = PNG_FORMAT_RGBA;
    // Encoded once into room for the worst case (libpng's own bound), rather
    // than once to learn the size and again to fill it. The fast setting
    // trades a slightly larger file for a quicker encode.
    img.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels_.data(), 0, nullptr)) {
        log("Image: cannot encode PNG: %s", img.message);
        return {};
    }
    out.resize(size);
    return out;
}

bool Image::saveToFile(const std::string& path) const {
    std::string png = encodePng();
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        log("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

void Image::premultiplyAlpha() {
    if (premultiplied_) return;
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        for (int c = 0; c < 3; ++c)
            pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

void Image::flipVertically() {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = pixels_.data() + row * static_cast<std::size_t>(y);
        std::uint8_t* b = pixels_.data() + row * static_cast<std::size_t>(height_ - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace eng
