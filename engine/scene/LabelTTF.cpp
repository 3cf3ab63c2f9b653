/*
 * Turns a string and its font settings into a texture that the Sprite base shows. Initialising
 * stores all the settings and builds the texture once; after that each setter returns early on an
 * equal value, or stores the new one and rebuilds. A rebuild rasterises at once or, when the
 * renderer discards vertices, only measures the text and leaves the pixels to a callback. Either
 * way the sprite gets a texture, or null, with a matching rect and size.
 */
#include "scene/LabelTTF.h"

#include "core/Director.h"
#include "render/Renderer.h"

namespace eng {

LabelTTF* LabelTTF::create() {
    auto* l = new LabelTTF();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, {}, TextHAlign::Center, TextVAlign::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* l = new LabelTTF();
    if (!l->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelTTF::init() {
    return initWithString("", "DejaVuSans.ttf", 24);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    if (!Sprite::init()) return false;
    // Written straight to the fields: the setters would rebuild the texture once per changed
    // value, and would skip the build for values equal to the defaults.
    text_ = text;
    def_.fontName = fontName;
    def_.fontSize = fontSize;
    def_.dimensions = dimensions;
    def_.hAlign = hAlign;
    def_.vAlign = vAlign;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == def_.fontName) return;
    def_.fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float size) {
    if (size == def_.fontSize) return;
    def_.fontSize = size;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == def_.dimensions) return;
    def_.dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlign align) {
    if (align == def_.hAlign) return;
    def_.hAlign = align;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlign align) {
    if (align == def_.vAlign) return;
    def_.vAlign = align;
    updateTexture();
}

void LabelTTF::updateTexture() {
    // Counts every rebuild, including one that only measures the text or yields no texture.
    ++renders_;
    Texture2D* texture = nullptr;
    TextRenderer& text = TextRenderer::getInstance();
    const Renderer* renderer = Director::getInstance().getRenderer();
    if (renderer && renderer->discardsVertices()) {
        // Nothing drawn is seen: the texture takes the text's size now and
        // rasterises it only if its pixels are ever asked for.
        const Size size = text.measureText(text_, def_);
        if (size.width > 0 && size.height > 0) {
            texture = new Texture2D();
            // Text and definition are captured by value, as the pixels may be asked for after the
            // label has changed or gone.
            auto source = [str = text_, def = def_] {
                Image image = TextRenderer::getInstance().renderText(str, def);
                const std::uint8_t* px = image.data();
                return std::vector<std::uint8_t>(px, px + image.dataLength());
            };
            if (texture->initWithPixelSource(static_cast<int>(size.width),
                                             static_cast<int>(size.height), true, source)) {
                // Defers dropping the reference taken by new, so the texture is still alive for
                // holdTexture below.
                texture->autorelease();
            } else {
                texture->release();
                texture = nullptr;
            }
        }
    } else {
        Image image = text.renderText(text_, def_);
        texture = image.empty() ? nullptr : Texture2D::createWithImage(image);
    }
    holdTexture(texture);
    // An empty text still keeps a fixed box.
    Size size = texture ? texture->getContentSize() : def_.dimensions;
    // For an empty text in a 200 by 50 box the rect is 0 by 0 while the size stays 200 by 50; with
    // a texture both take its content size.
    Rect rect{{0, 0}, texture ? texture->getContentSize() : Size{}};
    setTextureRect(rect, false, size);
}

}  // namespace eng
