#pragma once
// What a targeted touch handler answers to. Layers and controls mix this in
// and register with the TouchDispatcher.
#include "input/Touch.h"

namespace eng {

class TouchDelegate {
public:
    TouchDelegate() = default;
    TouchDelegate(const TouchDelegate&) = delete;
    TouchDelegate& operator=(const TouchDelegate&) = delete;
    // Unregisters, so a handler that dies is never called again, even in the
    // middle of a dispatch.
    virtual ~TouchDelegate();

    // Returns whether this handler claims the touch; only claimers hear the
    // rest of it.
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace eng
