/*
 * Blends a node's opacity or colour from the value it has at the start towards a target.
 * startWithTarget() reads that value into from_, so it must run before update(). Each update()
 * computes the channels from from_ and the progress, not from the last frame's result, so rounding
 * does not pile up.
 */
#include "actions/ActionColor.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

namespace {
std::uint8_t lerpByte(int from, int to, float t) {
    // The end value skips the float blend, so a finished action lands on it exactly.
    if (t >= 1) return static_cast<std::uint8_t>(std::clamp(to, 0, 255));
    float v = static_cast<float>(from) + static_cast<float>(to - from) * t;
    // The cast drops the fraction: 0 to 255 at t = 0.5 gives 127.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
}
}  // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return autoreleased(new TintTo(duration, Color3B{r, g, b}));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor(Color3B{lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                              lerpByte(from_.b, to_.b, t)});
}

TintBy* TintBy::create(float duration, std::int16_t dr, std::int16_t dg, std::int16_t db) {
    return autoreleased(new TintBy(duration, dr, dg, db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    // The sums are ints and may leave 0..255; only the blended value is clamped. From 200 with dr_
    // = 100 the blend heads for 300, giving 250 at t = 0.5 and holding 255 from about t = 0.55.
    target_->setColor(Color3B{lerpByte(from_.r, from_.r + dr_, t),
                              lerpByte(from_.g, from_.g + dg_, t),
                              lerpByte(from_.b, from_.b + db_, t)});
}

}  // namespace eng
