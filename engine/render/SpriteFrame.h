#pragma once
// One picture inside a texture (usually a sprite sheet): where it lies, whether
// the packer turned it, and how it sits in its untrimmed original.
#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // Autoreleased. `rect` is in texture pixels, top-left origin, with the
    // picture's own (unturned) width and height; a rotated frame occupies
    // rect.height × rect.width in the texture, turned 90° clockwise.
    // `offset` moves the trimmed picture's centre from the original's centre
    // (y up); `originalSize` is the untrimmed size.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                               Size originalSize);
    // The whole rectangle, unturned and untrimmed.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }

    // The texture coordinates of the picture's corners as seen upright (what
    // a sprite puts on its bottom-left, bottom-right, top-left, top-right).
    struct Corners {
        Vec2 bl, br, tl, tr;
    };
    Corners textureCorners() const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
