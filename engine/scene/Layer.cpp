/*
 * Ties a window-sized node's touch, accelerometer and keypad input to its time in a running scene.
 * The setters record a flag and, only while the node runs, register or remove it at once. Entering
 * registers whatever the flags ask for, and leaving removes it again while keeping the flags, so a
 * layer that comes back listens as before.
 */
#include "scene/Layer.h"

#include "core/Director.h"
#include "input/TouchDispatcher.h"

namespace eng {

Layer* Layer::create() {
    auto* l = new Layer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // The position now places the layer's corner while scaling and turning stay about its centre.
    // At position 0 with an 800-wide window the x offset is 0 - 400 + 400 = 0; at scale 2 it is 0
    // - 800 + 400 = -400.
    ignoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::onEnter() {
    // Input before the children enter: a layer registered later goes ahead of
    // those with the same priority, so a popup's own buttons still come first.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (accelerometerEnabled_ && !Accelerometer::getInstance().isRegistered(this))
        Accelerometer::getInstance().addDelegate(this);
    if (keypadEnabled_ && !KeypadDispatcher::getInstance().isRegistered(this))
        KeypadDispatcher::getInstance().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) TouchDispatcher::getInstance().removeDelegate(this);
    if (accelerometerEnabled_) Accelerometer::getInstance().removeDelegate(this);
    if (keypadEnabled_) KeypadDispatcher::getInstance().removeDelegate(this);
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    auto& dispatcher = TouchDispatcher::getInstance();
    if (!dispatcher.isRegistered(this))
        dispatcher.addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    auto& dispatcher = TouchDispatcher::getInstance();
    // An unregistered layer needs only the stored value, which registerWithTouchDispatcher passes
    // on later.
    if (dispatcher.isRegistered(this)) dispatcher.setPriority(priority, this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Outside a running scene the flag is enough: onEnter reads it and registers then.
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        TouchDispatcher::getInstance().removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled_ == enabled) return;
    accelerometerEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        Accelerometer::getInstance().addDelegate(this);
    else
        Accelerometer::getInstance().removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        KeypadDispatcher::getInstance().addDelegate(this);
    else
        KeypadDispatcher::getInstance().removeDelegate(this);
}

}  // namespace eng
