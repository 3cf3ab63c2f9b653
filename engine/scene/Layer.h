#pragma once
// A full-window node that game screens build on. A layer can take touches
// (as a targeted handler), accelerometer events and the back key; each switch
// registers the layer while it is in a running scene and drops it when the
// layer leaves the scene, so a screen that goes away never hears input again.
#include "input/Accelerometer.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDelegate.h"
#include "scene/Node.h"

namespace eng {

class Layer : public Node,
              public TouchDelegate,
              public AccelerometerDelegate,
              public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return touchEnabled_; }
    // How the layer registers when touches are switched on (default: priority
    // 0, not swallowing). A new priority applies at once to a registered layer;
    // swallowing takes effect at the next registration.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Called when touches go on while running, and when a touch-enabled layer
    // enters the scene. A layer that registers itself differently overrides it.
    virtual void registerWithTouchDispatcher();

    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return keypadEnabled_; }

protected:
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
};

}  // namespace eng
