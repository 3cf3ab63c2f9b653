#include "QvComfort.h"

#include "actions/Actions.h"
#include "services/UserDefault.h"

namespace {

// Only a true (or 1, or the text "true") turns a setting on: a stray number,
// a NaN or a text the store kept from a damaged file reads as off.
bool isOn(const char* key) {
    return eng::UserDefault::getInstance().getDoubleForKey(key, 0.0) == 1.0;
}

void store(const char* key, bool on) {
    auto& store = eng::UserDefault::getInstance();
    store.setBoolForKey(key, on);
    store.flush();
}

}  // namespace

namespace QvComfort {

bool reducedMotion() {
    return isOn(kReducedMotionKey);
}

bool largeText() {
    return isOn(kLargeTextKey);
}

void setReducedMotion(bool on) {
    store(kReducedMotionKey, on);
}

void setLargeText(bool on) {
    store(kLargeTextKey, on);
}

float textScale() {
    return largeText() ? kLargeTextScale : 1.0f;
}

eng::ActionInterval* moveTo(eng::ActionInterval* motion, float duration, eng::Vec2 to) {
    if (!reducedMotion()) return motion;
    return eng::Sequence::create(eng::Place::create(to), eng::DelayTime::create(duration));
}

eng::ActionInterval* moveAway(eng::ActionInterval* motion, float duration, eng::Vec2 to) {
    if (!reducedMotion()) return motion;
    return eng::Sequence::create(eng::DelayTime::create(duration), eng::Place::create(to));
}

eng::ActionInterval* decoration(eng::ActionInterval* motion) {
    if (!reducedMotion()) return motion;
    return eng::DelayTime::create(motion ? motion->getDuration() : 0.0f);
}

}  // namespace QvComfort
