/*
 * Draws a fill level as a scaled sprite with a number over it. The sprite's scale is the one
 * record of the fill, and update() derives the number from it each frame, however the scale was
 * changed. A move runs either as a tween inside update() or, when a call-back must follow, as a
 * tagged action; starting one cancels the other, so two moves never pull at the scale together.
 */
#include "QvGameProgressBar.h"

#include <algorithm>
#include <cmath>

#include "QvComfort.h"
#include "QvPlatformeManager.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "scene/LabelTTF.h"
#include "scene/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "ui/ControlButton.h"

namespace {
// Marks the call-back move on the sprite, so the setters can stop that action alone.
constexpr int kBarTag = 0x9a7;
}  // namespace

QvGameProgressBar* QvGameProgressBar::create(float maximum) {
    auto* bar = new QvGameProgressBar(maximum);
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool QvGameProgressBar::init() {
    if (!eng::Layer::init()) return false;
    compouseBar();
    scheduleUpdate();
    return true;
}

void QvGameProgressBar::compouseBar() {
    auto* manager = QvPlatformeManager::manager();
    const float E = static_cast<float>(manager->getElementSize());
    bar = manager->getSprite("progres_bar", 0);
    // The setters use bar without a null check, so an empty sprite stands in for a missing
    // picture.
    if (!bar) {
        eng::log("QvGameProgressBar: no progres_bar picture; the bar is left empty");
        bar = eng::Sprite::create();
    }
    bar->setAnchorPoint({0.5f, 0.5f});
    addChild(bar);
    const eng::Size size = bar->getContentSize();
    height = static_cast<int>(size.height);

    number = eng::LabelTTF::create("", "Consolas-Bold.otf", 0.5f * E * QvComfort::textScale());
    number->setColor({146, 177, 75});
    number->setOpacity(180);
    addChild(number, 1);

    if (eng::Scale9Sprite* back = manager->get9Sprite("invisible_button", {})) {
        toggle = eng::ControlButton::create(back);
        if (toggle) {
            toggle->setZoomOnTouchDown(false);
            toggle->setPreferredSize(size);
            toggle->addTargetWithActionForControlEvents(
                this,
                static_cast<eng::SEL_CCControlHandler>(
                    static_cast<void (QvGameProgressBar::*)(eng::Ref*, unsigned)>(
                        &QvGameProgressBar::showHideLabel)),
                eng::ControlEvent::TouchDown);
            addChild(toggle, 2);
        }
    }
}

// Caps the top only: 1.3 becomes 1, while a value below 0 passes through unchanged.
float QvGameProgressBar::checkPercentage(float f) {
    return std::min(f, 1.0f);
}

float QvGameProgressBar::getFill() const {
    return bar ? bar->getScaleX() : 0;
}

void QvGameProgressBar::setPercentage(float f) {
    bar->stopActionByTag(kBarTag);
    tweening_ = false;
    bar->setScale(checkPercentage(f));
}

// The stage timer moves the bar every 0.1 s: the bar eases there in its own
// per-frame update, so the ticks make no action (and allocate nothing).
void QvGameProgressBar::setProgress(float f, float seconds) {
    // A call-back move stopped here never reaches its CallFunc, so its call-back is dropped, not
    // run early.
    bar->stopActionByTag(kBarTag);
    tweenFrom_ = bar->getScaleX();
    tweenTo_ = checkPercentage(f);
    tweenTime_ = seconds;
    tweenElapsed_ = 0;
    // With no duration the bar jumps at once; this also keeps update() from dividing by a zero
    // tweenTime_.
    tweening_ = seconds > 0;
    if (!tweening_) bar->setScale(tweenTo_);
}

void QvGameProgressBar::setProgress(float f, float seconds, std::function<void()> callback) {
    if (!callback) {
        setProgress(f, seconds);
        return;
    }
    tweening_ = false;
    bar->stopActionByTag(kBarTag);
    eng::Action* action = eng::Sequence::create(eng::ScaleTo::create(seconds, checkPercentage(f)),
                                                eng::CallFunc::create(std::move(callback)));
    action->setTag(kBarTag);
    bar->runAction(action);
}

void QvGameProgressBar::showHideLabel() {
    number->setVisible(!number->isVisible());
}

void QvGameProgressBar::showHideLabel(eng::Ref*, unsigned) {
    showHideLabel();
}

// Steps the tween, then refreshes the number. Going from 0.25 to 0.75 in 0.5 s, after 0.25 s t is
// 0.5 and the scale 0.5, which shows as 50 when maximum is 100.
void QvGameProgressBar::update(float dt) {
    if (tweening_) {
        tweenElapsed_ += dt;
        const float t = std::min(1.0f, tweenElapsed_ / tweenTime_);
        bar->setScale(tweenFrom_ + (tweenTo_ - tweenFrom_) * t);
        if (t >= 1) tweening_ = false;
    }
    const int value = static_cast<int>(std::trunc(getFill() * maximum));
    if (value == shown_) return;
    shown_ = value;
    number->setString(std::to_string(value));
    // Within the ring, however large the text is drawn.
    const float width = number->getContentSize().width;
    // With a height of 100 the room is 80, so a text 100 wide is drawn at scale 0.8; narrower text
    // keeps scale 1.
    const float room = 0.8f * static_cast<float>(height);
    number->setScale(width > room ? room / width : 1.0f);
}
