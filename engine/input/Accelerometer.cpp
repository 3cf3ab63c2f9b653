#include "input/Accelerometer.h"

#include <cassert>
#include <cmath>

#include "base/Log.h"

namespace eng {

AccelerometerDelegate::~AccelerometerDelegate() {
    Accelerometer::getInstance().removeDelegate(this);
}

Accelerometer& Accelerometer::getInstance() {
    // Never destroyed, so delegates that die during static teardown still find it.
    static Accelerometer* instance = new Accelerometer;
    return *instance;
}

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    assert(delegate && "null accelerometer delegate");
    if (!delegate) return;
    if (!delegates_.add(delegate))
        log("Accelerometer: delegate %p is already registered", (void*)delegate);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    delegates_.remove(delegate);
}

void Accelerometer::setAccelerometerInterval(float seconds) {
    // A zero, negative or NaN interval would have the platform poll without end.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        log("Accelerometer: invalid interval %g ignored", static_cast<double>(seconds));
        return;
    }
    interval_ = seconds;
}

void Accelerometer::onAcceleration(const Acceleration& acceleration) {
    delegates_.forEach([&](AccelerometerDelegate* d) { d->didAccelerate(acceleration); });
}

}  // namespace eng
