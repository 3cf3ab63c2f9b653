/*
 * Turns a progress value t into a node's position, scale or rotation. startWithTarget records
 * where the node stands, and update(t) computes the new value from that record, so it needs the
 * start call first. Position actions also remember the position they last wrote and treat a
 * difference from it as movement by something else, which they add to their start. Scale and
 * rotation actions write plain values from their own start, so when two run at once on one node
 * the later write wins.
 */
#include "actions/ActionMotion.h"

#include <cmath>

#include "scene/Node.h"

namespace eng {

namespace {
// Exact at t = 1, so that an action ends precisely on its target value.
float lerp(float a, float b, float t) {
    // Without the branch, a + (b - a) can round to a neighbour of b. A t above 1 is held at b,
    // while a t below 0 goes past a.
    return t >= 1 ? b : a + (b - a) * t;
}

float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// With start 0 and delta 100, t = 0.5 writes 50. If another move then takes the node to 53, start_
// becomes 3 and t = 0.6 writes 63.
void MoveBy::update(float t) {
    // Whatever moved the node since our last step (another move) shifts our
    // path along with it.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    // Without this the next call would take our own step for an outside push and add it to start_.
    previous_ = p;
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // end_ stays untouched, so clone() passes on the destination and another start derives a fresh
    // delta from wherever the node is then.
    delta_ = end_ - start_;
    origin_ = start_;
}

void MoveTo::update(float t) {
    if (t < 1) {
        MoveBy::update(t);
        return;
    }
    start_ += target_->getPosition() - previous_;
    // Adds just the outside shift to the exact destination, avoiding the rounding in start_ +
    // delta_. From 10 to 110 with an outside push of 5, start_ is 15 and the node lands on 115.
    Vec2 p = end_ + (start_ - origin_);
    target_->setPosition(p);
    previous_ = p;
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The parabola 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in its middle. With two
    // jumps, t = 0.25 gives frac 0.5 and the full height; at t = 1 frac wraps to 0, leaving
    // delta_.y.
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    float x = delta_.x * t;
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + Vec2{x, y};
    target_->setPosition(p);
    previous_ = p;
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// ---- BezierBy / BezierTo ----

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierBy(duration, config));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    const BezierConfig& c = config_;
    float x = bezierAt(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t);
    float y = bezierAt(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t);
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + Vec2{x, y};
    target_->setPosition(p);
    previous_ = p;
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards: control points swap and are measured from the old end. On
    // one axis, 10, 40, 50 becomes -10, -40, -50.
    BezierConfig r{config_.controlPoint2 - config_.endPosition,
                   config_.controlPoint1 - config_.endPosition, -config_.endPosition};
    return create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return autoreleased(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    origin_ = start_;
    // Until here config_ holds the points as given to create. absolute_ keeps them for clone(),
    // for later starts and for the exact landing.
    config_ = {absolute_.controlPoint1 - start_, absolute_.controlPoint2 - start_,
               absolute_.endPosition - start_};
}

void BezierTo::update(float t) {
    if (t < 1) {
        BezierBy::update(t);
        return;
    }
    start_ += target_->getPosition() - previous_;
    Vec2 p = absolute_.endPosition + (start_ - origin_);
    target_->setPosition(p);
    previous_ = p;
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the factor the constructor left in endX_, once the base call has read the current
    // scale. A node at 2 with factor 1.5 ends at 3.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float angle) {
    return autoreleased(new RotateTo(duration, angle));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);  // keeps the sign
    float diff = angle_ - start_;
    end_ = angle_;
    // From 350 to 10 the difference is -340, so the end becomes 370 and the node is left at 370. A
    // difference of exactly 180 either way is kept.
    if (diff > 180) end_ = angle_ - 360;
    if (diff < -180) end_ = angle_ + 360;
}

void RotateTo::update(float t) {
    target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float angle) {
    return autoreleased(new RotateBy(duration, angle));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, so angles add up: 350 turned by 20 ends at 370.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    target_->setRotation(t >= 1 ? start_ + angle_ : start_ + angle_ * t);
}

}  // namespace eng
