#pragma once
// A textured rectangle: a whole texture, a part of it, or a frame of a sheet.
// Anchored at its centre by default. A texture rectangle larger than the
// texture tiles it when the texture repeats.
#include <cassert>
#include <string>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace eng {

class Sprite : public Node {
public:
    // All autoreleased; null (the cache or texture has logged why) when the
    // picture cannot be had.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithFile(const std::string& file);

    // Keeps the texture rectangle; a sprite that had no texture takes the
    // whole new one.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    // In texture pixels, top-left origin. The content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // Replaces the blend the texture suggests (premultiplied or straight alpha).
    void setBlendFunc(const BlendFunc& blend) {
        blend_ = blend;
        blendSet_ = true;
        markQuadDirty();
    }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void setContentSize(const Size& size) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // The quad draw() sends, in node space with the current colour (tests and
    // nodes that draw a sprite's picture themselves use it). Texture
    // coordinates are those of the texture drawn from: the atlas, when the
    // picture sits in one.
    const Quad& currentQuad() const;
    // The texture draw() takes its pixels from: the picture's atlas, or the
    // picture itself.
    Texture2D* drawnTexture() const {
        Texture2D* t = texture_.get();
        return t && t->getAtlas() ? t->getAtlas() : t;
    }

protected:
    void updateBlendForTexture();
    // Anything the corners or texture coordinates depend on has changed.
    void markQuadDirty() { cache_.dirty = true; }
    // Takes another picture as it stands (no new rectangle, unlike setTexture).
    void holdTexture(Texture2D* texture) {
        texture_ = texture;
        updateBlendForTexture();
    }

    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;  // the trimmed picture's centre from the untrimmed centre
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    bool blendSet_ = false;

private:
    // Every change of it marks the quad (so a clean cache was built for it).
    RefPtr<Texture2D> texture_;

    // Current unless something it is built from changed: the picture, its
    // rectangle, flips, size, blend, colour or texture (all of which mark it),
    // or the texture re-initialised in place (its revision). A clean cache was
    // built for the texture held now, so the cache's own pointer is read (the
    // line draw() reads anyway), never while it is marked: by then that
    // texture may be gone.
    bool quadIsCurrent() const {
        assert(cache_.dirty || cache_.texture == texture_.get());
        const Texture2D* t = cache_.texture;
        return !cache_.dirty && (!t || cache_.revision == t->revision());
    }
    void rebuildQuad() const;
    void moveCorners(const AffineTransform& nodeToWorld) const;
    // draw() for a sprite that changed or does not simply join the batch.
    [[gnu::noinline]] void drawChanged(Renderer* renderer, const AffineTransform& nodeToWorld);

    // The quad is kept between frames, in node space and moved to world space
    // by the last transform drawn with: a sprite whose picture, colour and
    // place stay the same sends the same corners again without computing them.
    // What draw() reads each frame sits together in three cache lines.
    struct alignas(64) DrawCache {
        bool dirty = true;
        bool worldValid = false;
        bool drawable = false;  // a texture rectangle with an area
        std::uint32_t revision = 0;
        const Texture2D* texture = nullptr;  // the one the quad was built for
        Material material;
        AffineTransform worldTransform;
        Quad worldQuad;
    };
    mutable DrawCache cache_;
    mutable Quad quad_;  // node space
};

}  // namespace eng
