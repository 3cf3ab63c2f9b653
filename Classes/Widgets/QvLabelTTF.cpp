#include "QvLabelTTF.h"

#include <cmath>

#include "base/Log.h"

namespace {
struct Preset {
    eng::Color3B front, shadow;
};
constexpr Preset kPresets[] = {
    {{250, 252, 36}, {252, 148, 36}},  // yellow
    {{254, 58, 76}, {167, 0, 15}},     // red
    {{153, 217, 47}, {56, 89, 0}},     // green
    {{1, 135, 255}, {0, 60, 113}},     // blue
};
}  // namespace

QvLabelTTF* QvLabelTTF::create(const char* text, float fontSize, const eng::Size& dimensions) {
    auto* label = new QvLabelTTF();
    if (!label->initWithText(text, fontSize, dimensions)) {
        delete label;
        return nullptr;
    }
    return label;
}

bool QvLabelTTF::initWithText(const char* text, float fontSize, const eng::Size& dimensions) {
    if (!eng::Layer::init()) return false;
    const std::string s = text ? text : "";
    front_ = eng::LabelTTF::create(s, kFontName, fontSize, dimensions, eng::TextHAlign::Center,
                                   eng::TextVAlign::Bottom);
    shadow_ = eng::LabelTTF::create(s, kFontName, fontSize, dimensions, eng::TextHAlign::Center,
                                    eng::TextVAlign::Center);
    if (!front_ || !shadow_) {
        eng::log("QvLabelTTF: no label could be made for \"%s\"", s.c_str());
        return false;
    }
    // A window-sized layer placed by its centre would carry the text half a
    // window away: the labels hang from the layer's position instead (the
    // layer's own anchor stays at its corner), and the layer is as big as
    // its text, so its size reads the same through any pointer.
    ignoreAnchorPointForPosition(false);
    addChild(shadow_.get());
    addChild(front_.get());
    shadow_->setPositionY(-std::ceil(fontSize * 0.03f));
    Node::setContentSize(front_->getContentSize());
    return true;
}

void QvLabelTTF::setLableColor(QvLabelTTFColor color) {
    const int i = static_cast<int>(color);
    if (i < 0 || i > 3) return;
    front_->setColor(kPresets[i].front);
    shadow_->setColor(kPresets[i].shadow);
}

void QvLabelTTF::setString(const char* text) {
    const std::string s = text ? text : "";
    front_->setString(s);
    shadow_->setString(s);
    Node::setContentSize(front_->getContentSize());
}

const char* QvLabelTTF::getString() const {
    return front_->getString().c_str();
}

void QvLabelTTF::setOpacity(std::uint8_t opacity) {
    front_->setOpacity(opacity);
    shadow_->setOpacity(opacity == 255 ? 255 : 0);
}

std::uint8_t QvLabelTTF::getOpacity() const {
    return front_->getOpacity();
}

std::uint8_t QvLabelTTF::getDisplayedOpacity() const {
    return front_->getDisplayedOpacity();
}

bool QvLabelTTF::isCascadeOpacityEnabled() const {
    return front_->isCascadeOpacityEnabled();
}

const eng::Color3B& QvLabelTTF::getColor() const {
    return front_->getColor();
}

const eng::Color3B& QvLabelTTF::getDisplayedColor() const {
    return front_->getDisplayedColor();
}

bool QvLabelTTF::isCascadeColorEnabled() const {
    return front_->isCascadeColorEnabled();
}

void QvLabelTTF::fitWidth(float maxWidth) {
    const float width = getContentSize().width;
    setScale(maxWidth > 0 && width > maxWidth ? maxWidth / width : 1.0f);
}

void QvLabelTTF::setAnchorPoint(eng::Vec2 anchor) {
    // Called by the layer's own construction before the labels exist.
    if (!front_) return;
    front_->setAnchorPoint(anchor);
    shadow_->setAnchorPoint(anchor);
}
