#pragma once
// Tilt of the device. The platform feeds readings in; every registered
// delegate gets each one.
#include <cstddef>

#include "input/DelegateList.h"

namespace eng {

// Components in g; timestamp in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    AccelerometerDelegate() = default;
    AccelerometerDelegate(const AccelerometerDelegate&) = delete;
    AccelerometerDelegate& operator=(const AccelerometerDelegate&) = delete;
    // A delegate that dies is never called again, even mid-delivery.
    virtual ~AccelerometerDelegate();
    virtual void didAccelerate(const Acceleration& acceleration) { (void)acceleration; }
};

class Accelerometer {
public:
    static Accelerometer& getInstance();

    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    void removeAllDelegates() { delegates_.clear(); }
    bool isRegistered(const AccelerometerDelegate* delegate) const {
        return delegates_.contains(delegate);
    }
    // The platform switches the sensor off while nobody listens.
    std::size_t delegateCount() const { return delegates_.size(); }

    // How often the platform should read the sensor, in seconds.
    void setAccelerometerInterval(float seconds);
    float getAccelerometerInterval() const { return interval_; }

    // Called by the platform on the main thread for every reading.
    void onAcceleration(const Acceleration& acceleration);

private:
    Accelerometer() = default;
    DelegateList<AccelerometerDelegate> delegates_;
    float interval_ = 1.0f / 60.0f;
};

}  // namespace eng
