/*
 * Keeps a texture's pixels, size, parameters and GPU state, and lets the pixels be given at once,
 * left empty for a render target, or made later by a source function. The ways of initialising
 * check their input and then meet in setPixels, which drops the former source, atlas place and GPU
 * texture. A deferred source can run ahead on a thread; until it is done the source must neither
 * move nor be destroyed, so the code that replaces or destroys it waits first. Parameter changes
 * are merely marked here for a later upload.
 */
#include "render/Texture2D.h"

#include <future>
#include <system_error>

#include "base/Log.h"
#include "render/GLDevice.h"
#include "render/Image.h"

namespace eng {

namespace {
// Also bounds the memory for one picture: 8192 x 8192 x 4 is 268,435,456 bytes.
constexpr int kMaxTextureSide = 8192;
// A power of two has one bit set, and taking away 1 clears it: 64 & 63 is 0, while 96 & 95 is 64.
// The test for v > 0 keeps 0 from passing.
bool isPot(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}
}  // namespace

struct Texture2D::PixelsAhead {
    std::future<std::vector<std::uint8_t>> made;
};

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    waitForPixelsAhead();  // the thread may still be running the source
    gldevice::deleteTexture(gpu_.name, gpu_.generation);
    if (atlas_) atlas_->release();
}

// Passing null takes the texture out of its atlas. The atlas is retained for as long as this
// texture points to it.
void Texture2D::placeInAtlas(Texture2D* atlas, Vec2 origin) {
    // A texture retaining itself would never be freed.
    if (atlas == this) return;
    // Retained before the old one is released, since both may be the same atlas given a new
    // origin.
    if (atlas) atlas->retain();
    if (atlas_) atlas_->release();
    atlas_ = atlas;
    atlasOrigin_ = atlas ? origin : Vec2{};
    ++revision_;
}

// The new object is released on failure, and on success its reference passes to the autorelease
// pool, so a caller who keeps the texture must retain it.
Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithRawData(const std::uint8_t* rgba, int width, int height,
                                        bool premultiplied) {
    auto* t = new Texture2D();
    if (!t->initWithRawData(rgba, width, height, premultiplied)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.empty()) {
        log("Texture2D: cannot make a texture from an empty image");
        return false;
    }
    return initWithRawData(image.data(), image.width(), image.height(),
                           image.hasPremultipliedAlpha());
}

bool Texture2D::initWithRawData(const std::uint8_t* rgba, int width, int height,
                                bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        log("Texture2D: raw pixels of %dx%d refused", width, height);
        return false;
    }
    // Copies the pixels, so the caller's buffer may go once this returns. It must hold width x
    // height x 4 bytes, which cannot be checked from a bare pointer.
    std::vector<std::uint8_t> px(
        rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return setPixels(std::move(px), width, height, premultiplied);
}

bool Texture2D::initWithPixels(std::vector<std::uint8_t> rgba, int width, int height,
                               bool premultiplied) {
    // Unlike the raw pointer version this can check the amount: 2 x 2 pixels must come as exactly
    // 16 bytes.
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("Texture2D: %zu bytes of pixels for %dx%d refused", rgba.size(), width, height);
        return false;
    }
    return setPixels(std::move(rgba), width, height, premultiplied);
}

bool Texture2D::initAsRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        log("Texture2D: render target of %dx%d refused", width, height);
        return false;
    }
    renderTarget_ = true;
    // Whatever is drawn into a target is premultiplied by the usual blends.
    return setPixels({}, width, height, true);
}

bool Texture2D::initWithPixelSource(int width, int height, bool premultiplied,
                                    std::function<std::vector<std::uint8_t>()> source) {
    if (!source || width <= 0 || height <= 0 || width > kMaxTextureSide ||
        height > kMaxTextureSide) {
        log("Texture2D: deferred pixels of %dx%d refused", width, height);
        return false;
    }
    // Must come before the source is stored, because setPixels clears source_.
    if (!setPixels({}, width, height, premultiplied)) return false;
    source_ = std::move(source);
    return true;
}

void Texture2D::makePixelsAhead() {
    // Does nothing without a source or when a thread was already started.
    if (!source_ || ahead_) return;
    // Kept local until the thread has started; if that fails, ahead_ stays null and the source is
    // still there to be called later.
    auto ahead = std::make_unique<PixelsAhead>();
    try {
        // The thread calls the source where it is; nothing here touches it
        // until the thread is done.
        ahead->made = std::async(std::launch::async, [source = &source_] { return (*source)(); });
    } catch (const std::system_error& e) {
        log("Texture2D: no thread to make a picture ahead (%s); it is made when first shown",
            e.what());
        return;
    }
    ahead_ = std::move(ahead);
}

// Discards the result but leaves source_ in place, so the pixels can still be made afterwards. An
// exception from the source is not raised here, since wait does not rethrow.
void Texture2D::waitForPixelsAhead() const {
    if (!ahead_) return;
    ahead_->made.wait();
    ahead_.reset();
}

// Needs a pending source or a running thread; with neither it would call an empty function, which
// throws.
void Texture2D::makePendingPixels() const {
    if (ahead_) {
        // get() waits; should the source have thrown, it throws here, as it
        // would have when called here, and the source is kept for another try.
        std::unique_ptr<PixelsAhead> ahead = std::move(ahead_);
        pixels_ = ahead->made.get();
        // Dropped after get has returned, when the thread no longer uses it.
        source_ = nullptr;
    } else {
        auto source = std::move(source_);
        source_ = nullptr;
        pixels_ = source();
    }
    // A source that made the wrong amount is padded (transparent) or cut.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

bool Texture2D::setPixels(std::vector<std::uint8_t> pixels, int width, int height,
                          bool premultiplied) {
    waitForPixelsAhead();  // before the source it runs goes
    pixels_ = std::move(pixels);
    source_ = nullptr;
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    // The atlas holds the old pixels.
    placeInAtlas(nullptr, {});
    // A re-initialised texture uploads afresh into a new name.
    gldevice::deleteTexture(gpu_.name, gpu_.generation);
    // Reset after the deletion, which still needs the old name and generation.
    gpu_ = GpuState();
    return true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    // Setting equal parameters again does not mark them for another upload.
    if (params == params_) return;
    params_ = params;
    gpu_.paramsDirty = true;
}

void Texture2D::setAliasTexParameters() {
    // Starts from the present parameters so that everything but the two filters is kept.
    TexParams p = params_;
    p.minFilter = p.magFilter = TextureFilter::Nearest;
    setTexParameters(p);
}

void Texture2D::setAntiAliasTexParameters() {
    TexParams p = params_;
    p.minFilter = p.magFilter = TextureFilter::Linear;
    setTexParameters(p);
}

bool Texture2D::isPowerOfTwo() const {
    return isPot(width_) && isPot(height_);
}

}  // namespace eng
