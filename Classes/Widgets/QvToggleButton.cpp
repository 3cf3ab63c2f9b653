/*
 * Makes a button that flips between on and off with each accepted press and shows a picture or a
 * text over an empty background. Both factories go through initWithFace and then take the margins
 * from the icon's drawn size. The touch handlers keep toggleOn_, controlState_ and the highlight
 * in step and send the control events. needsLayout and setHighlighted turn that state into looks:
 * a text is coloured by it, and a picture shows an overlay while off, once addDisableState has
 * made one.
 */
#include "QvToggleButton.h"

#include "QvPlatformeManager.h"
#include "base/Log.h"
#include "scene/LabelTTF.h"

using namespace eng;

QvToggleButton* QvToggleButton::create(Ref* target, const char* image,
                                       SEL_CCControlHandler touchUpInside,
                                       SEL_CCControlHandler touchDown,
                                       SEL_CCControlHandler touchUpOutside) {
    auto* button = new QvToggleButton();
    if (!button->initWithImage(image)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    button->addTargetWithActionForControlEvents(target, touchUpInside, ControlEvent::TouchUpInside);
    // A drawn icon of 100 by 80 gives margins of 60 and 40.
    const Size icon = button->icon_->getBoundingBox().size;
    button->setMargins(static_cast<int>(icon.width * 0.6f), static_cast<int>(icon.height * 0.5f));
    if (touchUpOutside)
        button->addTargetWithActionForControlEvents(target, touchUpOutside,
                                                    ControlEvent::TouchUpOutside);
    if (touchDown)
        button->addTargetWithActionForControlEvents(target, touchDown, ControlEvent::TouchDown);
    return button;
}

QvToggleButton* QvToggleButton::createWithText(Ref* target, const char* text, float fontSize,
                                               float maxWidth, SEL_CCControlHandler touchUpInside) {
    auto* button = new QvToggleButton();
    if (!button->initWithText(text, fontSize, maxWidth)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    button->addTargetWithActionForControlEvents(target, touchUpInside, ControlEvent::TouchUpInside);
    // The box counts the scale set in initWithText: a text 300 wide held to 240 is measured as 240
    // and gets a horizontal margin of 24.
    const Size face = button->icon_->getBoundingBox().size;
    button->setMargins(static_cast<int>(face.width * 0.1f), static_cast<int>(face.height * 0.3f));
    return button;
}

bool QvToggleButton::initWithText(const char* text, float fontSize, float maxWidth) {
    const char* s = text ? text : "";
    LabelTTF* face = LabelTTF::create(s, "Consolas-Bold.otf", fontSize, {}, TextHAlign::Center,
                                      TextVAlign::Center);
    if (!face || face->getContentSize().width <= 0) {
        log("QvToggleButton: no text \"%s\" for the button", s);
        return false;
    }
    const float width = face->getContentSize().width;
    if (maxWidth > 0 && width > maxWidth) face->setScale(maxWidth / width);
    textFace_ = true;
    if (!initWithFace(face, s)) return false;
    showTextState();
    return true;
}

bool QvToggleButton::initWithImage(const char* image) {
    const char* name = image ? image : "";
    Sprite* picture = QvPlatformeManager::manager()->getSprite(name, 0);
    if (!picture) {
        log("QvToggleButton: no picture \"%s\" for the button", name);
        return false;
    }
    return initWithFace(picture, name);
}

bool QvToggleButton::initWithFace(Sprite* face, const char* name) {
    icon_ = face;
    icon_->setTag(kIconTag);
    // An empty background: only the icon is seen, the margins give the size.
    Scale9Sprite* background = QvPlatformeManager::manager()->get9Sprite("invisible_button", {});
    if (!background || !initWithBackgroundSprite(background)) {
        log("QvToggleButton: no background for the button \"%s\"", name);
        return false;
    }
    addChild(icon_.get());
    return true;
}

bool QvToggleButton::onTouchBegan(Touch* touch) {
    // Only the button's own visibility counts, not its parents'.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    controlState_ = ControlState::Highlighted;
    setPushed(true);
    // Flipped before any event is sent, so handlers of the press and of the release both read the
    // new state.
    toggleOn_ = !toggleOn_;  // at the press, whatever the release
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void QvToggleButton::onTouchMoved(Touch* touch) {
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    // The highlight doubles as the memory of where the finger was: inside without it means the
    // finger has just come back, outside with it that the finger has just left.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        controlState_ = ControlState::Highlighted;
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::DragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::DragInside);
    } else if (isHighlighted()) {
        controlState_ = getState();
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::DragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::DragOutside);
    }
}

void QvToggleButton::onTouchEnded(Touch* touch) {
    controlState_ = getState();
    setPushed(false);
    // The look is reset before the handlers run, so a colour that a handler gives the button is
    // not painted over.
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TouchUpInside
                                                     : ControlEvent::TouchUpOutside);
}

void QvToggleButton::onTouchCancelled(Touch*) {
    controlState_ = getState();
    setPushed(false);
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void QvToggleButton::setOpacity(std::uint8_t opacity) {
    ControlButton::setOpacity(opacity);
    // The icon and the overlay are children of their own, so a fade is handed on to them here.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->setOpacity(opacity);
}

void QvToggleButton::setHighlighted(bool highlighted) {
    if (!tintOnPress_) {
        ControlButton::setHighlighted(highlighted);
        return;
    }
    // Goes past ControlButton's highlight to Control's. On release a text returns to the colour of
    // its on or off state and a picture to white, which also drops a colour given by setColor.
    Control::setHighlighted(highlighted);
    if (textFace_ && !highlighted)
        showTextState();
    else if (icon_)
        icon_->setColor(highlighted ? kPressedTint : Color3B::white());
}

void QvToggleButton::showTextState() {
    if (icon_) icon_->setColor(toggleOn_ ? kTextOn : kTextOff);
}

// With an overlay only its visibility follows the state, and ControlButton's layout is left out. A
// text gets that layout and then its state colour, except during a press, when the press tint has
// to stay.
void QvToggleButton::needsLayout() {
    if (textFace_) {
        ControlButton::needsLayout();
        if (!isHighlighted()) showTextState();
        return;
    }
    if (offOverlay_) {
        offOverlay_->setVisible(!toggleOn_);
        return;
    }
    ControlButton::needsLayout();
}

void QvToggleButton::setMargins(int marginH, int marginV) {
    ControlButton::setMargins(marginH, marginV);
    const Size size = getContentSize();
    if (icon_) icon_->setPosition(size.width / 2, size.height / 2);
}

void QvToggleButton::setColor(const Color3B& color) {
    if (icon_) icon_->setColor(color);
}

void QvToggleButton::addDisableState() {
    if (offOverlay_) return;
    offOverlay_ = QvPlatformeManager::manager()->getSprite("cancel.png", 0);
    if (!offOverlay_) {
        log("QvToggleButton: no picture \"cancel.png\" for the off state");
        return;
    }
    // Placed once, from the size at this moment: setMargins moves only the icon, so the margins
    // must be set before this call.
    const Size size = getContentSize();
    offOverlay_->setPosition(size.width / 2, size.height / 2);
    addChild(offOverlay_.get(), 2);
    needsLayout();
}

// Sets the state without a press and sends no control event itself, so an owner can restore a
// setting this way.
void QvToggleButton::setTogleStateButton(bool on) {
    toggleOn_ = on;
    controlState_ = getState();
    needsLayout();
}

// Depends on toggleOn_ alone: Disabled here means switched off. Whether a press is accepted is
// asked of isEnabled(), not of this.
unsigned QvToggleButton::getState() const {
    return toggleOn_ ? ControlState::Normal : ControlState::Disabled;
}
