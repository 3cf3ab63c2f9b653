#pragma once
// A picture cut in nine by its cap insets: resized, the corners keep their
// size, the edges stretch along one axis and the middle along both. Colour and
// opacity reach all nine pieces. Drawn as nine quads in one call.
#include <string>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "render/SpriteFrame.h"
#include "scene/Node.h"

namespace eng {

class Scale9Sprite : public Node {
public:
    // Cap insets in picture pixels: origin = left and top insets, size = the
    // stretching middle. An empty rectangle takes the middle third.
    // All autoreleased; null (the cache has logged why) when the picture is missing.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const Rect& capInsets = {});
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = {});
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = {});
    // No picture: a sized placeholder that draws nothing.
    static Scale9Sprite* create();

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The size the picture has unscaled.
    Size getOriginalSize() const { return original_; }
    // Stretches the picture to `size` (the same as setContentSize).
    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return preferred_; }
    void setContentSize(const Size& size) override;

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    float getInsetLeft() const { return insets_.origin.x; }
    float getInsetTop() const { return insets_.origin.y; }
    float getInsetRight() const { return original_.width - insets_.getMaxX(); }
    float getInsetBottom() const { return original_.height - insets_.getMaxY(); }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    // The nine pieces in node space, bottom row first, left to right.
    std::vector<Quad> pieces() const;

private:
    void fillPieces(std::vector<Quad>& out) const;
    // Where the pieces' columns and rows start and end, in node space (rows
    // bottom up), and how many pieces have room to show.
    void pieceEdges(float xs[4], float ys[4]) const;
    int pieceCount() const;
    void setInsets(float left, float top, float right, float bottom);
    // Texture coordinates of a point of the picture (pixels from its top-left).
    Vec2 uvOf(float px, float py) const;

    RefPtr<SpriteFrame> frame_;
    Size original_;
    Size preferred_;
    Rect insets_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    std::vector<Quad> drawn_;  // the last draw's pieces, reused by the next
};

}  // namespace eng
