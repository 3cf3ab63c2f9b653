/*
 * Holds a picture as packed rows of four bytes per pixel, loads it from PNG or raw bytes, alters
 * it in place and writes it as PNG. Loading a file passes through initWithPngData to decodePng;
 * saving passes through encodePng, which compresses bands of rows in parallel and joins them.
 * Width, height and pixels_ must agree, with width × height × 4 bytes held, so a failed load
 * leaves the image empty instead of half replaced. premultiplied_ records whether the colours are
 * already multiplied by alpha.
 */
#include "render/Image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>

#include "base/Log.h"
#include "base/SideBySide.h"
#include "services/FileUtils.h"

namespace eng {

namespace {
// No texture can be larger; a header that claims more is corrupt or hostile,
// and must not make us allocate gigabytes.
constexpr png_uint_32 kMaxSide = 8192;
}  // namespace

// Negative sides become 0, and the pixels start as transparent black: 3x2 takes 24 bytes. The
// buffer is sized from the members, so the class must declare width_ and height_ before pixels_.
Image::Image(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

bool Image::initWithPngData(const void* data, std::size_t size, const std::string& what) {
    std::string why;
    if (decodePng(data, size, &why)) return true;
    log("Image: cannot decode %s: %s", what.c_str(), why.c_str());
    return false;
}

// Reads the header, checks the size, then decodes into a local buffer. The members are set only
// after the last step that can fail, so an early return leaves the image empty. `why` may be null.
bool Image::decodePng(const void* data, std::size_t size, std::string* why) {
    *this = Image();
    png_image img;
    // Zeroed so that png_image_free has nothing to release when reading never began.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!data || size == 0 || !png_image_begin_read_from_memory(&img, data, size)) {
        if (why) *why = size == 0 ? "no data" : img.message;
        png_image_free(&img);
        return false;
    }
    // Checked before the pixels are allocated, which caps the buffer at 8192 × 8192 × 4 bytes, or
    // 256 MiB.
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        if (why)
            *why = "size " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                   " out of range";
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        if (why) *why = img.message;
        png_image_free(&img);
        return false;
    }
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    pixels_ = std::move(pixels);
    // PNG stores colours not multiplied by alpha, so premultiplyAlpha still has work to do.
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

// Copies width × height × 4 bytes, which the caller must really have, from outside this image's
// own buffer. The premultiplied flag is stored as told; the pixels are not examined for it.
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

// Compresses the bands first, then writes signature, header chunk, data chunk and end chunk in
// that order. An empty string means failure, already logged.
std::string Image::encodePng() const {
    if (empty()) {
        log("Image: nothing to encode (empty image)");
        return {};
    }
    // An opaque picture (every screenshot) is stored without its alpha.
    bool opaque = true;
    for (std::size_t i = 3; i < pixels_.size() && opaque; i += 4) opaque = pixels_[i] == 255;
    const int channels = opaque ? 3 : 4;
    // The extra byte is the row's filter type: an opaque row of 100 pixels takes 301 bytes.
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width_) * channels;

    // Each row filtered on its own ("sub": a byte minus the one of the pixel
    // before), so bands of rows compress side by side on their own threads,
    // into pieces of one deflate stream (each but the last ends on a byte
    // boundary without closing the stream) whose checksums combine.
    const int rowsPerBand = 64;
    // The division rounds up, so 200 rows ask for 4 pieces.
    const int bands = sideBySidePieces((height_ + rowsPerBand - 1) / rowsPerBand, 8);
    struct Band {
        std::string deflated;
        uLong adler = 1, crc = 0;
        std::size_t rawSize = 0;
        bool ok = false;
    };
    // Sized before the threads start; each band then writes only its own element, so no lock is
    // needed.
    std::vector<Band> out(static_cast<std::size_t>(bands));
    auto compress = [&](int b) {
        Band& band = out[static_cast<std::size_t>(b)];
        // A band ends where the next begins, so no row is lost or done twice: 100 rows in 3 bands
        // split at 33 and 66.
        const int y0 = static_cast<int>(static_cast<long>(height_) * b / bands);
        const int y1 = static_cast<int>(static_cast<long>(height_) * (b + 1) / bands);
        std::vector<std::uint8_t> raw(rowBytes * static_cast<std::size_t>(y1 - y0));
        std::uint8_t* dst = raw.data();
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* src = pixels_.data() + static_cast<std::size_t>(y) * width_ * 4;
            *dst++ = 1;  // sub
            // Starts at zero on every row, as the filter defines for the first pixel. Differences
            // wrap at 256: reds of 10, 12, 11 become 10, 2, 255.
            std::uint8_t before[4] = {0, 0, 0, 0};
            for (int x = 0; x < width_; ++x, src += 4)
                for (int c = 0; c < channels; ++c) {
                    *dst++ = static_cast<std::uint8_t>(src[c] - before[c]);
                    before[c] = src[c];
                }
        }
        band.rawSize = raw.size();
        // Adler-32 covers the filtered bytes before compression, as zlib's trailer wants; the CRC
        // further down covers the compressed bytes, as the PNG chunk wants.
        band.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
        z_stream z{};
        // Negative window bits give bare deflate data without a zlib header or trailer, since
        // those are written once around all the bands. On failure ok stays false.
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        band.deflated.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
        z.next_in = raw.data();
        z.avail_in = static_cast<uInt>(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
        z.avail_out = static_cast<uInt>(band.deflated.size());
        const int rc = deflate(&z, b + 1 == bands ? Z_FINISH : Z_SYNC_FLUSH);
        // Only the last band may report the stream's end; the others must return Z_OK. Either way
        // all the input must be consumed.
        band.ok = (b + 1 == bands ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
        // Trimmed to the bytes really written before the CRC is taken, or it would cover the
        // unused tail.
        band.deflated.resize(band.deflated.size() - z.avail_out);
        deflateEnd(&z);
        band.crc = crc32(0L, reinterpret_cast<const Bytef*>(band.deflated.data()),
                         static_cast<uInt>(band.deflated.size()));
    };
    // Everything below reads `out`, so it relies on all bands being finished when this returns.
    runSideBySide(bands, compress);

    std::size_t deflatedSize = 0;
    uLong adler = 1;
    for (const Band& band : out) {
        if (!band.ok) {
            log("Image: cannot encode PNG: the compressor failed");
            return {};
        }
        deflatedSize += band.deflated.size();
        // Combining depends on order and on the length of the piece being added, so the bands are
        // taken top to bottom. The starting 1 is the Adler-32 of no bytes.
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawSize));
    }

    std::string png;
    // Signature 8, header chunk 25, data chunk framing 12, zlib header 2, the bands, Adler-32 4,
    // end chunk 12.
    png.reserve(8 + 25 + 12 + 2 + deflatedSize + 4 + 12);
    // PNG numbers are stored highest byte first: 13 becomes 0, 0, 0, 13.
    auto put32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(v >> shift));
    };
    // Sums from `from` to the end of what is written. A chunk's CRC covers its type and data but
    // not its length, so `from` is taken after the length is put.
    auto crcOf = [&png](std::size_t from) {
        return static_cast<std::uint32_t>(crc32(0L,
                                                reinterpret_cast<const Bytef*>(png.data() + from),
                                                static_cast<uInt>(png.size() - from)));
    };
    png.append("\x89PNG\r\n\x1a\n", 8);
    put32(13);
    std::size_t from = png.size();
    png.append("IHDR", 4);
    put32(static_cast<std::uint32_t>(width_));
    put32(static_cast<std::uint32_t>(height_));
    png.push_back(8);                                  // bits per channel
    png.push_back(static_cast<char>(opaque ? 2 : 6));  // RGB or RGBA
    png.append(3, '\0');                               // deflate, adaptive filters, no interlace
    put32(crcOf(from));

    // One data chunk: the zlib header, the bands, the checksum of it all.
    const std::size_t dataSize = 2 + deflatedSize + 4;
    // PNG limits a chunk's length to 2^31 - 1 bytes.
    if (dataSize > 0x7fffffffu) {
        log("Image: cannot encode PNG: the picture is too large");
        return {};
    }
    put32(static_cast<std::uint32_t>(dataSize));
    from = png.size();
    png.append("IDAT", 4);
    png.push_back(0x78);  // deflate, 32 KiB window
    png.push_back(0x01);  // fastest; header check bits
    // Begins with the chunk type and the two zlib bytes; the bands' own CRCs are then folded in,
    // so the compressed data is not summed a second time.
    uLong crc = crcOf(from);
    for (const Band& band : out) {
        png.append(band.deflated);
        crc = crc32_combine(crc, band.crc, static_cast<z_off_t>(band.deflated.size()));
    }
    const std::size_t tail = png.size();
    put32(static_cast<std::uint32_t>(adler));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(png.data() + tail), 4);
    put32(static_cast<std::uint32_t>(crc));

    put32(0);
    from = png.size();
    png.append("IEND", 4);
    put32(crcOf(from));
    return png;
}

// Encodes before opening the file, so a picture that cannot be encoded leaves an existing file
// untouched.
bool Image::saveToFile(const std::string& path) const {
    std::string png = encodePng();
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closed before the test because buffered bytes may fail only when flushed. A file that could
    // not be opened is caught by the same test.
    out.close();
    if (!out) {
        log("Image: cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

void Image::premultiplyAlpha() {
    // A second multiplication would darken the translucent pixels again.
    if (premultiplied_) return;
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        // Opaque pixels stay as they are ((c * 255 + 127) / 255 is c): most
        // of a sprite sheet.
        if (a == 255) continue;
        // Adding 127 rounds to nearest: 150 at alpha 129 is 75.88 and becomes 76, where plain
        // division gives 75.
        for (int c = 0; c < 3; ++c)
            pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

// Hands the buffer over without copying, then resets the image so its size does not describe
// pixels that have left.
std::vector<std::uint8_t> Image::releasePixels() {
    std::vector<std::uint8_t> pixels = std::move(pixels_);
    *this = Image();
    return pixels;
}

// Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the middle one
// stays.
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

namespace {
// Blue and red trade places in one pixel, wherever the machine keeps a
// word's first byte.
inline void swapRedBlue(std::uint8_t* pixel) {
    // memcpy allows any alignment. On a little-endian machine the bytes 11 22 33 44 (hex) load as
    // 0x44332211, become 0x44112233 and are stored as 33 22 11 44.
    std::uint32_t p;
    std::memcpy(&p, pixel, 4);
    if constexpr (std::endian::native == std::endian::little)
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    else
        p = (p & 0x00FF00FFu) | ((p >> 16) & 0xFF00u) | ((p & 0xFF00u) << 16);
    std::memcpy(pixel, &p, 4);
}
}  // namespace

// Calling it twice restores the picture. The new order is not recorded, so pixelAt and encodePng
// go on taking the first byte as red.
void Image::swapRedAndBlue() {
    std::uint8_t* p = pixels_.data();
    const std::size_t n = pixels_.size();
    // Eight pixels at a time, which the compiler makes a few wide instructions.
    constexpr std::size_t kBlock = 8 * 4;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t k = 0; k < kBlock; k += 4) swapRedBlue(p + i + k);
    // The pixels left after the last full block: of 10, the final 2.
    for (; i + 4 <= n; i += 4) swapRedBlue(p + i);
}

// Colours are left alone, so premultiplied pixels end up looking as if laid over black.
void Image::makeOpaque() {
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

// Outside the picture the answer is transparent black. In a picture 10 wide, (3, 2) starts at byte
// (2 × 10 + 3) × 4 = 92.
Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Points outside are ignored. The colour is stored as given, so for a premultiplied image the
// caller must multiply it first.
void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace eng
