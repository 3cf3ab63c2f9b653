/*
 * Fills a layer's content rectangle with one colour, drawn as a single untextured quad. The colour
 * is split at initialisation into the node's colour and opacity, so the usual setters and a
 * cascading parent can change it later. The quad is built afresh on each draw, so a new size or
 * tint needs no other update.
 */
#include "scene/LayerColor.h"

#include "core/Director.h"

namespace eng {

LayerColor* LayerColor::create() {
    return create(Color4B{0, 0, 0, 0});
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::init() {
    return initWithColor({0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    blend_ = BlendFunc::alphaNonPremultiplied();
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init, which sets the size to the window's.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    // A see-through layer (a holder for its children) blended by its alpha
    // leaves every pixel as it was: no draw, and no break in the batch.
    if (displayedOpacity_ == 0 && blend_.src == BlendFactor::SrcAlpha &&
        (blend_.dst == BlendFactor::OneMinusSrcAlpha || blend_.dst == BlendFactor::One))
        return;
    const float w = contentSize_.width, h = contentSize_.height;
    // Uses the displayed values, which include the parent's share: opacity 128 under a cascading
    // parent displayed at 128 gives 128 * 128 / 255 = 64.
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    Quad q{{{0, 0}, c, {}}, {{w, 0}, c, {}}, {{0, h}, c, {}}, {{w, h}, c, {}}};
    renderer->drawQuads({nullptr, blend_, ShaderKind::Color}, &q, 1, nodeToWorld);
}

}  // namespace eng
