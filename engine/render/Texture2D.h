#pragma once
// A picture the renderer can draw from. The pixels stay in memory beside the
// GPU copy so the texture can be uploaded again into a new GL context (a
// phone drops the context when the game goes to the background, and tests
// create several in one run). Without a GL context the texture still knows
// its size and parameters, which is all the null renderer needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace eng {

class Image;

enum class TextureFilter : std::uint8_t { Linear, Nearest };
enum class TextureWrap : std::uint8_t { Clamp, Repeat };

struct TexParams {
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureWrap wrapS = TextureWrap::Clamp;
    TextureWrap wrapT = TextureWrap::Clamp;
    constexpr bool operator==(const TexParams&) const = default;
};

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Autoreleased; null (with one log line) when the source is unusable.
    static Texture2D* createWithImage(const Image& image);
    static Texture2D* createWithRawData(const std::uint8_t* rgba, int width, int height,
                                        bool premultiplied);

    // Builds the texture from a decoded picture; a texture kind that derives
    // its pixels from the picture (a colour shift, say) overrides this.
    virtual bool initWithImage(const Image& image);
    bool initWithRawData(const std::uint8_t* rgba, int width, int height, bool premultiplied);
    // The same, taking the pixels over (width * height RGBA8 values) rather
    // than copying them.
    bool initWithPixels(std::vector<std::uint8_t> rgba, int width, int height, bool premultiplied);
    // An empty texture that a render target draws into.
    bool initAsRenderTarget(int width, int height);
    // A texture that knows its size at once but makes its pixels (RGBA8 rows,
    // top first, width × height × 4 bytes) only when they are first asked for:
    // by pixels(), so by an upload too. For pictures that may never be shown
    // (text while nothing is drawn for anyone to see).
    bool initWithPixelSource(int width, int height, bool premultiplied,
                             std::function<std::vector<std::uint8_t>()> source);
    // True while the pixels are still to be made.
    bool hasPendingPixels() const { return static_cast<bool>(source_); }
    // Starts making the pending pixels now, on another thread, for a picture
    // that is soon to be shown: its first upload then finds them made rather
    // than making them in the middle of a frame. The source must be safe to
    // run there, reading only what nothing changes meanwhile. Taking the
    // pixels, initialising the texture again or destroying it waits for the
    // thread. Without a thread to be had they are made when first asked for.
    void makePixelsAhead();
    // True from makePixelsAhead until the pixels are taken.
    bool isMakingPixelsAhead() const { return ahead_ != nullptr; }

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    bool isRenderTarget() const { return renderTarget_; }
    // RGBA8 rows top first; empty for a render target.
    const std::vector<std::uint8_t>& pixels() const {
        if (source_) [[unlikely]]
            makePendingPixels();
        return pixels_;
    }

    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return params_; }
    void setAliasTexParameters();      // nearest filtering
    void setAntiAliasTexParameters();  // linear filtering

    // A picture that is also copied into a larger texture (an atlas) at
    // `origin` (atlas pixels, top-left): sprites showing it draw from the
    // atlas instead, so pictures of one atlas go out in one draw call. The
    // picture keeps its own size, pixels and parameters; it must not repeat.
    // Re-initialising the texture takes it out of the atlas again.
    void placeInAtlas(Texture2D* atlas, Vec2 origin);
    Texture2D* getAtlas() const { return atlas_; }
    Vec2 getAtlasOrigin() const { return atlasOrigin_; }
    // Changes whenever the pixels, the size or the atlas place change, so a
    // sprite that keeps its corners knows to compute them again.
    std::uint32_t revision() const { return revision_; }

    // OpenGL ES 2 repeats only power-of-two textures; other sizes are repeated
    // by the shader instead, per axis.
    bool isPowerOfTwo() const;
    bool needsShaderRepeatS() const {
        return params_.wrapS == TextureWrap::Repeat && !isPowerOfTwo();
    }
    bool needsShaderRepeatT() const {
        return params_.wrapT == TextureWrap::Repeat && !isPowerOfTwo();
    }

    // The GPU side, managed by GLRenderer: the texture name and the context it
    // belongs to (0: not uploaded yet or made for a context that has gone).
    struct GpuState {
        unsigned name = 0;
        unsigned generation = 0;
        bool paramsDirty = true;
    };
    GpuState& gpu() const { return gpu_; }

private:
    bool setPixels(std::vector<std::uint8_t> pixels, int width, int height, bool premultiplied);

    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
    bool renderTarget_ = false;
    TexParams params_;
    void makePendingPixels() const;
    // The source running on another thread (makePixelsAhead) and what it makes.
    struct PixelsAhead;
    void waitForPixelsAhead() const;
    // Made on first use from source_ (then dropped), for a deferred texture.
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::function<std::vector<std::uint8_t>()> source_;
    mutable std::unique_ptr<PixelsAhead> ahead_;  // source_ is left alone while set
    Texture2D* atlas_ = nullptr;                  // retained
    Vec2 atlasOrigin_;
    std::uint32_t revision_ = 0;
    mutable GpuState gpu_;
};

}  // namespace eng
