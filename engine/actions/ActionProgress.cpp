/*
 * Drives a node's percentage in a straight line over an action's duration. Starting looks up the
 * PercentageTarget side of the node, and each update writes to it, so updates do nothing until a
 * start has found one.
 */
#include "actions/ActionProgress.h"

#include <cassert>

#include "actions/PercentageTarget.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace eng {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return autoreleased(new ProgressFromTo(duration, fromPercentage, toPercentage));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    bar_ = dynamic_cast<PercentageTarget*>(target);
    assert(bar_ && "progress action on a node that shows no percentage");
    if (!bar_) eng::log("ProgressFromTo: target node shows no percentage, action ignored");
}

void ProgressFromTo::update(float t) {
    // Writes to_ itself from t = 1 on, so rounding cannot miss the end; 20 to 80 at t = 0.25 gives
    // 35.
    if (bar_) bar_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return autoreleased(new ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Has to follow the base call, which sets bar_; it replaces the constructor's 0.
    if (bar_) from_ = bar_->getPercentage();
}

}  // namespace eng
