/*
 * Wraps an interval action and feeds it a bent progress value. Starting and stopping pass through
 * to the inner action, while update() runs the progress through the subclass's ease() and hands
 * the result straight to the inner update(); the inner step() is not used here. The wrapper holds
 * one reference to the inner action from constructor to destructor. Two macros generate the
 * factories, clones and reverses, and the curves themselves follow.
 */
#include "actions/ActionEase.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Makes the back curves swing about 0.1 outside the 0 to 1 range.
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas joined end to end. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 /
// 2.75. The second starts there at 0.25 + 0.75 = 1, dips to 0.75 and climbs back to 1. The last
// ends at 0.015625 + 0.984375 = 1.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

// The duration is copied once, here, so changing the inner action's duration later does not alter
// the easing's.
ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner->getDuration()), inner_(inner) {
    inner_->retain();
}

ActionEase::~ActionEase() {
    inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // At the end the curve is bypassed and exactly 1 passed on, so float error in pow or sin
    // cannot leave the inner action short of its target. Before that, elastic and back curves may
    // pass values below 0 or above 1.
    inner_->update(t >= 1 ? 1.0f : ease(t));
}

// Defines create, clone and reverse of an easing; Rev is the easing that undoes it.
#define ENG_DEFINE_EASE(Name, Rev)                                     \
    Name* Name::create(ActionInterval* inner) {                        \
        assert(inner);                                                 \
        return autoreleased(new Name(inner));                          \
    }                                                                  \
    Name* Name::clone() const {                                        \
        return create(inner_->clone());                                \
    }                                                                  \
    ActionEase* Name::reverse() const {                                \
        ActionInterval* r = inner_->reverse();                         \
        return r ? static_cast<ActionEase*>(Rev::create(r)) : nullptr; \
    }

// The parameter goes to the reverse unchanged: EaseIn with rate 2 reverses to EaseOut with rate 2,
// which itself takes the 1/2 power. An inner action without a reverse gives null, since create()
// asserts on a null inner.
#define ENG_DEFINE_EASE_PARAM(Name, Rev)                                       \
    Name* Name::create(ActionInterval* inner, float p) {                       \
        assert(inner);                                                         \
        return autoreleased(new Name(inner, p));                               \
    }                                                                          \
    Name* Name::clone() const {                                                \
        return create(inner_->clone(), param_);                                \
    }                                                                          \
    ActionEase* Name::reverse() const {                                        \
        ActionInterval* r = inner_->reverse();                                 \
        return r ? static_cast<ActionEase*>(Rev::create(r, param_)) : nullptr; \
    }

ENG_DEFINE_EASE_PARAM(EaseIn, EaseOut)
ENG_DEFINE_EASE_PARAM(EaseOut, EaseIn)
ENG_DEFINE_EASE_PARAM(EaseInOut, EaseInOut)
ENG_DEFINE_EASE(EaseSineIn, EaseSineOut)
ENG_DEFINE_EASE(EaseSineOut, EaseSineIn)
ENG_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
ENG_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
ENG_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
ENG_DEFINE_EASE_PARAM(EaseElasticIn, EaseElasticOut)
ENG_DEFINE_EASE_PARAM(EaseElasticOut, EaseElasticIn)
ENG_DEFINE_EASE_PARAM(EaseElasticInOut, EaseElasticInOut)
ENG_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
ENG_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
ENG_DEFINE_EASE(EaseBackIn, EaseBackOut)
ENG_DEFINE_EASE(EaseBackOut, EaseBackIn)

float EaseIn::ease(float t) const {
    return std::pow(t, param_);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1 / param_);
}

float EaseInOut::ease(float t) const {
    t *= 2;
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.5 * 0.5^2 = 0.875;
    // both halves meet at 0.5.
    if (t < 1) return 0.5f * std::pow(t, param_);
    return 1 - 0.5f * std::pow(2 - t, param_);
}

float EaseSineIn::ease(float t) const {
    return 1 - std::cos(t * kPi / 2);
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2);
}

float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1);
}

// Written so that 0 and 1 map exactly onto themselves.
float EaseExponentialIn::ease(float t) const {
    // Without the test, t = 0 would give 2^-10, about 0.001, instead of 0.
    return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}

float EaseExponentialOut::ease(float t) const {
    return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

float EaseElasticIn::ease(float t) const {
    if (t == 0 || t == 1) return t;
    float p = param_;
    float u = t - 1;
    // The shift of a quarter period puts the sine at -1 when u = 0, so the curve runs into 1 as t
    // nears 1.
    return -std::pow(2.0f, 10 * u) * std::sin((u - p / 4) * 2 * kPi / p);
}

float EaseElasticOut::ease(float t) const {
    if (t == 0 || t == 1) return t;
    float p = param_;
    return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}

float EaseElasticInOut::ease(float t) const {
    if (t == 0 || t == 1) return t;
    float p = param_;
    float s = p / 4;
    float u = 2 * t - 1;
    // At u = 0 the sine is -1, so both branches give 0.5 and the halves join without a jump.
    if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - s) * 2 * kPi / p);
    return std::pow(2.0f, -10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5f + 1;
}

float EaseBounceIn::ease(float t) const {
    return 1 - bounceOut(1 - t);
}

float EaseBounceOut::ease(float t) const {
    return bounceOut(t);
}

float EaseBackIn::ease(float t) const {
    const float s = kBackOvershoot;
    // Negative until t passes s / (s + 1), about 0.63: t = 0.5 gives 0.25 * (1.351 - 1.702), about
    // -0.088.
    return t * t * ((s + 1) * t - s);
}

float EaseBackOut::ease(float t) const {
    const float s = kBackOvershoot;
    float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

}  // namespace eng
