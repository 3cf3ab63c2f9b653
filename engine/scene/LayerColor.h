#pragma once
// A layer filled with one colour: darkening covers, backgrounds.
#include "render/Renderer.h"
#include "scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // Autoreleased; the window's size unless a size is given.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize({w, contentSize_.height}); }
    void changeHeight(float h) { setContentSize({contentSize_.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }

    // Straight alpha by default: the colour is not premultiplied.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace eng
