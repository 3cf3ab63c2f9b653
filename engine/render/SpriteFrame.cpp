/*
 * Describes a picture's region within a texture and works out the texture coordinates of its
 * corners.
 */
#include "render/SpriteFrame.h"

#include <cassert>

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    assert(texture);
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame::Corners SpriteFrame::textureCorners() const {
    // Without a texture the divisor is 1, which leaves the corners in pixels.
    const float tw = texture_ ? static_cast<float>(texture_->pixelsWide()) : 1.f;
    const float th = texture_ ? static_cast<float>(texture_->pixelsHigh()) : 1.f;
    const float x = rect_.origin.x, y = rect_.origin.y;
    if (!rotated_) {
        const float r = x + rect_.size.width, b = y + rect_.size.height;
        return {{x / tw, b / th}, {r / tw, b / th}, {x / tw, y / th}, {r / tw, y / th}};
    }
    // Turned clockwise in the sheet: the picture's top edge is the region's
    // right edge.
    const float r = x + rect_.size.height, b = y + rect_.size.width;
    // The size is the picture's upright one, so the region is height wide and width tall. A 30 by
    // 40 picture at (10, 20) in a 100 by 100 texture spans x 0.1 to 0.5 and y 0.2 to 0.5.
    return {{x / tw, y / th}, {x / tw, b / th}, {r / tw, y / th}, {r / tw, b / th}};
}

}  // namespace eng
