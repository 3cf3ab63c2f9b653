/*
 * Runs a button that has to recharge between presses. A scheduled tick raises charge_ and, once it
 * finds kReadyCharge reached, sets ready_ and stops itself; an accepted press clears ready_, drops
 * the charge and starts the tick again. The tick only records where the bar starts from, and the
 * frame update moves the bar from there to charge_. Stopping the tick keeps the charge, so
 * starting it again goes on from the same level.
 */
#include "QvHintButton.h"

#include <algorithm>

#include "QvPlatformeManager.h"
#include "base/Log.h"

using namespace eng;

namespace {
constexpr Color3B kRecharging{150, 150, 150};
}  // namespace

QvHintButton* QvHintButton::create(Ref* target, SEL_CCControlHandler action) {
    auto* button = new QvHintButton();
    if (!button->initWithImage("hint_into.png")) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    const Size icon = button->getIcon()->getBoundingBox().size;
    button->setMargins(static_cast<int>(icon.width * 0.5f), static_cast<int>(icon.height * 0.5f));
    button->addTargetWithActionForControlEvents(target, action, ControlEvent::TouchUpInside);
    button->setNewTouchEffect();
    button->addPogressBackgroung("hint_bar");
    return button;
}

void QvHintButton::addPogressBackgroung(const char* sprite) {
    Sprite* picture = QvPlatformeManager::manager()->getSprite(sprite ? sprite : "", 0);
    if (!picture) {
        log("QvHintButton: no picture \"%s\" for the recharge bar", sprite ? sprite : "");
    } else {
        if (bar_) bar_->removeFromParent();
        bar_ = ProgressTimer::create(picture);
        bar_->setType(ProgressTimerType::Bar);
        bar_->setMidpoint({0, 0});
        bar_->setBarChangeRate({0, 1});  // it fills from the bottom up
        bar_->setAnchorPoint({0, 0});
        addChild(bar_.get(), -100);
        scheduleUpdate();
    }
    // Just under the ready level, so the first recharge is short: one tick brings 75.99 to 76.12,
    // and the next one finds it past 76 and opens the button.
    charge_ = 75.99f;
    ready_ = false;
    setColor(kRecharging);
    startTimer();
}

void QvHintButton::startTimer() {
    schedule(schedule_selector(&QvHintButton::timerHandler), kTick, kRepeatForever, 0);
}

void QvHintButton::stopTimer() {
    unschedule(schedule_selector(&QvHintButton::timerHandler));
}

bool QvHintButton::isRecharging() const {
    return isScheduled(schedule_selector(&QvHintButton::timerHandler));
}

void QvHintButton::timerHandler(float) {
    if (charge_ >= kReadyCharge) {
        ready_ = true;
        setColor(Color3B::white());
        stopTimer();
        return;
    }
    charge_ += kChargeStep;
    // The bar glides to the new charge over one tick.
    glideFrom_ = bar_ ? bar_->getPercentage() : 0;
    glideElapsed_ = 0;
}

void QvHintButton::update(float dt) {
    // Moved by hand rather than by an action a tick, so a recharging button
    // costs no allocation while the play screen is calm.
    if (!bar_ || glideElapsed_ < 0) return;
    glideElapsed_ += dt;
    // Capped at 1, so a long frame cannot carry the bar past the charge.
    const float t = std::min(glideElapsed_ / kTick, 1.0f);
    bar_->setPercentage(glideFrom_ + (charge_ - glideFrom_) * t);
    if (t >= 1) glideElapsed_ = -1;
}

bool QvHintButton::onTouchBegan(Touch* touch) {
    if (!ready_) return false;
    if (!QvToggleButton::onTouchBegan(touch)) return false;
    // Spent at the press: a press that slides off gives no hint all the same.
    ready_ = false;
    // The bar is not moved here: the first tick makes the charge 37.13, and the bar glides down to
    // that from its old level.
    charge_ = kSpentCharge;
    setColor(kRecharging);
    startTimer();
    return true;
}

void QvHintButton::onTouchMoved(Touch* touch) {
    QvToggleButton::onTouchMoved(touch);
}

void QvHintButton::onTouchEnded(Touch* touch) {
    QvToggleButton::onTouchEnded(touch);
}

void QvHintButton::onTouchCancelled(Touch* touch) {
    QvToggleButton::onTouchCancelled(touch);
}

// Passes over QvToggleButton's version, which can paint the icon white on release and so wipe out
// the grey set at the press.
void QvHintButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
}
