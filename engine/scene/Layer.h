#pragma once
// A full-window node that game screens build on. Touch, accelerometer and
// back-key delivery are wired up by the input module; here the switches are
// only remembered.
#include "scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    virtual bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
    virtual bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    virtual void setKeypadEnabled(bool enabled) { keypadEnabled_ = enabled; }
    virtual bool isKeypadEnabled() const { return keypadEnabled_; }

protected:
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
    bool keypadEnabled_ = false;
};

}  // namespace eng
