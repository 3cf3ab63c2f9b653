#pragma once
// Targeted touch dispatch.
//
// Handlers are asked in ascending priority (the modal cover at -2147483647
// before the stage bar at 0, before controls at 1, before the menu at 10); a
// handler registered later goes ahead of those already registered with the
// same priority, so a popup's buttons come before the screen's own. A handler
// that returns true from onTouchBegan claims that finger and alone hears its
// moves and its end; a swallowing claimer also hides the finger from every
// handler after it.
//
// Callbacks may add, remove or destroy handlers: a dispatch walks a snapshot,
// never calls a handler removed meanwhile and does not ask one added meanwhile.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/RefPtr.h"
#include "input/Touch.h"
#include "input/TouchDelegate.h"

namespace eng {

class TouchDispatcher {
public:
    static TouchDispatcher& getInstance();

    // Registering a handler twice changes nothing (and logs).
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    // Drops the handler and its claims. Unknown handlers are ignored.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves a handler to a new priority, ahead of those already there.
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    std::size_t delegateCount() const { return handlers_.size(); }

    // While off, no handler is called; touches that end or are cancelled are
    // still forgotten, and new ones are not recorded.
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Platform entry points, in screen coordinates (design units, origin at
    // the lower-left corner, y up). Moves and ends of a finger that never
    // began are ignored.
    void beginTouch(int id, Vec2 location);
    void moveTouch(int id, Vec2 location);
    void endTouch(int id, Vec2 location);
    void cancelTouch(int id);
    void cancelAllTouches();
    // One of the four by its phase, for a finger made up from keys or a pad
    // (a cancelled one ignores the location).
    enum class Phase { Began, Moved, Ended, Cancelled };
    void touch(int id, Phase phase, Vec2 location);

    // The same from window coordinates (y down) and the view height, as the
    // desktop gets mouse positions.
    void beginTouchInView(int id, Vec2 viewPoint, float viewHeight);
    void moveTouchInView(int id, Vec2 viewPoint, float viewHeight);
    void endTouchInView(int id, Vec2 viewPoint, float viewHeight);

    // The record of a finger that is down, or null.
    Touch* getTouch(int id) const;
    std::size_t activeTouchCount() const { return touches_.size(); }

private:
    TouchDispatcher() = default;

    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool removed = false;
        std::vector<int> claims;  // ids of the fingers this handler claimed
        bool claimed(int id) const;
        void dropClaim(int id);
    };
    using HandlerList = std::vector<std::shared_ptr<Handler>>;

    void insertSorted(std::shared_ptr<Handler> handler);
    HandlerList::iterator findHandler(const TouchDelegate* delegate);
    void dispatchBegan(Touch* touch);
    // Moves, ends and cancels go to the claimers only. With `finish` the claims
    // are dropped as each claimer is told.
    void dispatchToClaimers(Touch* touch, bool finish, void (TouchDelegate::*call)(Touch*));
    void forgetClaims(int id);
    // A fresh record for a finger that goes down (null while dispatch is off).
    Touch* startRecord(int id);
    // Removes a finger's record, handing it to the caller for its last dispatch.
    RefPtr<Touch> takeRecord(int id);
    void finishTouch(RefPtr<Touch> touch, void (TouchDelegate::*call)(Touch*));

    HandlerList handlers_;
    std::map<int, RefPtr<Touch>> touches_;
    bool dispatchEvents_ = true;
};

}  // namespace eng
