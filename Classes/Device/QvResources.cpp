#include "QvResources.h"

#include <cmath>

#include "QvPictureComposer.h"
#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "scene/LabelBMFont.h"
#include "scene/RenderTexture.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"

int QvResources::getElementSize() const {
    return 60;
}
int QvResources::getMenuPadding() const {
    return 0;
}
int QvResources::getWidth() const {
    return 0;
}
int QvResources::getHeight() const {
    return 0;
}
std::string QvResources::convertResourcesName(const std::string& name) const {
    return name;
}

eng::Sprite* QvResources::getSprite(const std::string& name, int size) {
    eng::Sprite* sprite =
        eng::Sprite::createWithSpriteFrameName(QvPlatformeManager::frameNameFor(name));
    if (sprite)
        sprite->setScale(QvPlatformeManager::scaleForWidth(sprite->getContentSize().width, size));
    return sprite;
}

eng::Scale9Sprite* QvResources::get9Sprite(const std::string& name, const eng::Rect& capInsets) {
    return eng::Scale9Sprite::createWithSpriteFrameName(QvPlatformeManager::frameNameFor(name),
                                                        capInsets);
}

eng::LabelBMFont* QvResources::getBMFont(const std::string& text, const std::string& font) {
    eng::LabelBMFont* label = eng::LabelBMFont::create(text, convertResourcesName(font));
    if (label) label->setScale(scaleFactor);
    return label;
}

eng::Image QvResources::getImage(const std::string& name, int size) {
    return renderPicture(name, size, "getImage");
}

eng::Texture2D* QvResources::getTexture(const std::string& name, int size) {
    const eng::Image picture = renderPicture(name, size, "getTexture");
    return picture.empty() ? nullptr : eng::Texture2D::createWithImage(picture);
}

eng::Image QvResources::renderPicture(const std::string& name, int size, const char* caller) {
    eng::RefPtr<eng::Sprite> sprite = getSprite(name, size);
    if (!sprite) return {};  // the cache has named the frame
    if (!eng::Director::getInstance().getRenderer()) {
        eng::log("%s: no renderer to draw %s", caller, name.c_str());
        return {};
    }

    // Rounded, not truncated: a scale of size / width times that width can
    // land a hair below the size asked for.
    const eng::Size content = sprite->getContentSize();
    const int width = static_cast<int>(std::lround(content.width * sprite->getScaleX()));
    const int height = static_cast<int>(std::lround(content.height * sprite->getScaleY()));
    eng::RefPtr<eng::RenderTexture> canvas = eng::RenderTexture::create(width, height);
    if (!canvas) return {};  // the canvas has logged the size

    // A copy onto clear: with the picture's own blend a straight-alpha sheet
    // would come out with its alpha squared, and for a premultiplied one the
    // two are the same.
    sprite->setAnchorPoint({0.0f, 0.0f});
    sprite->setPosition(0.0f, 0.0f);
    sprite->setBlendFunc(eng::BlendFunc::disable());
    // Straight from the sheet's pixels when they are in memory: the same
    // picture as the drawing below, without a drawing context or a read-back.
    eng::Image composed;
    if (composeNodePicture(*sprite, width, height, composed)) return composed;
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->drawNode(sprite.get());
    canvas->end();

    eng::Image image = canvas->newImage(true);
    eng::Texture2D* texture = sprite->getTexture();
    image.setPremultipliedAlpha(texture && texture->hasPremultipliedAlpha());
    return image;
}
