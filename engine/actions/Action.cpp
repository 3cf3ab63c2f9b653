/*
 * Gives actions their default behaviour, bound to a node by startWithTarget() and unbound by
 * stop(), and adds a wrapper that holds a retained inner interval action and passes it a scaled
 * time step.
 */
#include "actions/Action.h"

#include <cassert>

#include "actions/ActionInterval.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    // originalTarget_ stays set, so getOriginalTarget() still answers after the action has been
    // stopped.
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

Action* Action::copy() const {
    Action* a = clone();
    a->retain();
    return a;
}

// ---- Speed ----

Speed::Speed(ActionInterval* inner, float speed) : inner_(inner), speed_(speed) {
    inner_->retain();
}

Speed::~Speed() {
    inner_->release();
}

Speed* Speed::create(ActionInterval* inner, float speed) {
    assert(inner);
    return autoreleased(new Speed(inner, speed));
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // At speed 2, a frame of 0.02 s advances the inner action by 0.04 s.
    inner_->step(dt * speed_);
}

bool Speed::isDone() const {
    return inner_->isDone();
}

Speed* Speed::clone() const {
    return Speed::create(static_cast<ActionInterval*>(inner_->clone()), speed_);
}

Speed* Speed::reverse() const {
    auto* r = static_cast<ActionInterval*>(inner_->reverse());
    return r ? Speed::create(r, speed_) : nullptr;
}

}  // namespace eng
