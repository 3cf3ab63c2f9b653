/*
 * Turns raw finger events into calls on prioritised handlers. A began event creates a Touch record
 * and asks the handlers in order; those that accept store the finger's id as a claim, and a
 * swallowing one ends the asking. Moves, ends and cancels then go only to handlers holding a claim
 * on that id. Ends and cancels take the record out of touches_ before any callback runs.
 * Dispatches walk a snapshot of shared entries and check the removed flag and the claims before
 * each call, so callbacks may change handlers and touches freely.
 */
#include "input/TouchDispatcher.h"

#include <algorithm>
#include <cassert>

#include "base/Log.h"
#include "core/Director.h"

namespace eng {

namespace {
// Screen points are design units and the design window is the view.
float viewHeight() {
    // Handed to the Touch so that it can convert back to window points: y 100 on a height of 320
    // reads as 220 in view coordinates.
    return Director::getInstance().getWinSize().height;
}
}  // namespace

TouchDelegate::~TouchDelegate() {
    // The lookup only compares addresses, so a handler that was never registered, or is already
    // removed, passes through without effect.
    TouchDispatcher::getInstance().removeDelegate(this);
}

TouchDispatcher& TouchDispatcher::getInstance() {
    // Never destroyed, so handlers that die during static teardown still find it.
    static TouchDispatcher* instance = new TouchDispatcher;
    return *instance;
}

bool TouchDispatcher::Handler::claimed(int id) const {
    return std::find(claims.begin(), claims.end(), id) != claims.end();
}

void TouchDispatcher::Handler::dropClaim(int id) {
    std::erase(claims, id);
}

TouchDispatcher::HandlerList::iterator TouchDispatcher::findHandler(const TouchDelegate* delegate) {
    return std::find_if(handlers_.begin(), handlers_.end(),
                        [&](const auto& h) { return h->delegate == delegate; });
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& h) { return h->delegate == delegate; });
}

// Lower numbers are asked first. Into 0, 5, 5, 10 a new 5 goes to index 1, ahead of both older
// fives.
void TouchDispatcher::insertSorted(std::shared_ptr<Handler> handler) {
    // Ahead of every handler with the same priority: the newest one is asked first.
    auto at = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& h) { return h->priority >= handler->priority; });
    handlers_.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    assert(delegate && "null touch delegate");
    if (!delegate) return;
    if (isRegistered(delegate)) {
        log("TouchDispatcher: delegate %p is already registered", static_cast<void*>(delegate));
        return;
    }
    insertSorted(std::make_shared<Handler>(Handler{delegate, priority, swallows, false, {}}));
}

// The flag reaches dispatches already running, because their snapshots share this entry. The
// handler gets no onTouchCancelled for fingers it had claimed.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto it = findHandler(delegate);
    if (it == handlers_.end()) return;
    (*it)->removed = true;
    (*it)->claims.clear();
    handlers_.erase(it);
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) {
        h->removed = true;
        h->claims.clear();
    }
    handlers_.clear();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    auto it = findHandler(delegate);
    if (it == handlers_.end()) {
        log("TouchDispatcher: setPriority for unregistered delegate %p",
            static_cast<void*>(delegate));
        return;
    }
    // The same entry keeps its claims; a dispatch already running keeps its order.
    std::shared_ptr<Handler> handler = *it;
    // The local handler keeps the entry alive between erase and insert. It ends up first among its
    // equals, even when the priority has not changed.
    handlers_.erase(it);
    handler->priority = priority;
    insertSorted(std::move(handler));
}

Touch* TouchDispatcher::getTouch(int id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : it->second.get();
}

void TouchDispatcher::forgetClaims(int id) {
    for (auto& h : handlers_) h->dropClaim(id);
}

Touch* TouchDispatcher::startRecord(int id) {
    if (touches_.count(id)) {
        // A lost "up" (the window lost the mouse): close the old finger
        // properly so its claimers are not left waiting.
        log("TouchDispatcher: touch %d began again before it ended; cancelling it", id);
        cancelTouch(id);
    }
    // Tested only after the old finger was closed above, so a stale record goes away even while
    // dispatchEvents_ is false. Callers take null to mean that there is nothing to dispatch.
    if (!dispatchEvents_) return nullptr;
    RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch(id));
    touches_[id] = touch;
    return touch.get();
}

// Hands ownership to the caller. With the record gone before the callbacks run, getTouch returns
// null for the old finger, and a cancelTouch from inside its own ending finds nothing, so the
// touch is not finished twice.
RefPtr<Touch> TouchDispatcher::takeRecord(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return nullptr;
    RefPtr<Touch> touch = std::move(it->second);
    touches_.erase(it);
    return touch;
}

void TouchDispatcher::dispatchBegan(Touch* touch) {
    // A callback may cancel this finger, which drops the reference in touches_; hold keeps the
    // Touch valid for the rest of the loop.
    RefPtr<Touch> hold(touch);
    const int id = touch->getID();
    const HandlerList snapshot = handlers_;
    for (const auto& h : snapshot) {
        if (h->removed) continue;
        // A callback that cancelled this finger ends the asking.
        if (getTouch(id) != touch) break;
        const bool swallows = h->swallows;
        if (!h->delegate->onTouchBegan(touch)) continue;
        // A handler removed by its own callback still stops the touch when it
        // swallows (a closing overlay takes the tap that closed it), but keeps
        // no claim.
        if (!h->removed && getTouch(id) == touch) h->claims.push_back(id);
        if (swallows) break;
    }
}

void TouchDispatcher::dispatchToClaimers(Touch* touch, bool finish,
                                         void (TouchDelegate::*call)(Touch*)) {
    RefPtr<Touch> hold(touch);
    const int id = touch->getID();
    const HandlerList snapshot = handlers_;
    for (const auto& h : snapshot) {
        // Checked at call time: a claimer removed, or a claim dropped by a
        // cancel from an earlier callback, is not called.
        if (h->removed || !h->claimed(id)) continue;
        // Dropped before the call, because the callback may begin a new touch under the same id,
        // and a claim gained that way must not be erased afterwards.
        if (finish) h->dropClaim(id);
        (h->delegate->*call)(touch);
    }
}

void TouchDispatcher::beginTouch(int id, Vec2 location) {
    if (Touch* touch = startRecord(id)) {
        touch->setLocation(location, true, viewHeight());
        dispatchBegan(touch);
    }
}

void TouchDispatcher::beginTouchInView(int id, Vec2 viewPoint, float viewHeight) {
    if (Touch* touch = startRecord(id)) {
        touch->setTouchInfo(id, viewPoint, viewHeight, true);
        dispatchBegan(touch);
    }
}

void TouchDispatcher::moveTouch(int id, Vec2 location) {
    Touch* touch = getTouch(id);
    if (!touch) return;
    // The location is kept up to date even while dispatchEvents_ is false, so the first move
    // delivered later has a delta from the last known point.
    touch->setLocation(location, false, viewHeight());
    if (dispatchEvents_) dispatchToClaimers(touch, false, &TouchDelegate::onTouchMoved);
}

void TouchDispatcher::moveTouchInView(int id, Vec2 viewPoint, float viewHeight) {
    Touch* touch = getTouch(id);
    if (!touch) return;
    touch->setTouchInfo(id, viewPoint, viewHeight, false);
    if (dispatchEvents_) dispatchToClaimers(touch, false, &TouchDelegate::onTouchMoved);
}

void TouchDispatcher::finishTouch(RefPtr<Touch> touch, void (TouchDelegate::*call)(Touch*)) {
    if (dispatchEvents_) {
        dispatchToClaimers(touch.get(), true, call);
    } else {
        // Without dispatching nobody is told, but the claims must still go, or a later finger with
        // the same id would reach handlers that never accepted it.
        forgetClaims(touch->getID());
    }
}

void TouchDispatcher::endTouch(int id, Vec2 location) {
    RefPtr<Touch> touch = takeRecord(id);
    if (!touch) return;
    touch->setLocation(location, false, viewHeight());
    finishTouch(touch, &TouchDelegate::onTouchEnded);
}

void TouchDispatcher::endTouchInView(int id, Vec2 viewPoint, float viewHeight) {
    RefPtr<Touch> touch = takeRecord(id);
    if (!touch) return;
    touch->setTouchInfo(id, viewPoint, viewHeight, false);
    finishTouch(touch, &TouchDelegate::onTouchEnded);
}

void TouchDispatcher::touch(int id, Phase phase, Vec2 location) {
    switch (phase) {
        case Phase::Began:
            beginTouch(id, location);
            break;
        case Phase::Moved:
            moveTouch(id, location);
            break;
        case Phase::Ended:
            endTouch(id, location);
            break;
        case Phase::Cancelled:
            // The location is ignored here; the handlers see the last one recorded.
            cancelTouch(id);
            break;
    }
}

void TouchDispatcher::cancelTouch(int id) {
    RefPtr<Touch> touch = takeRecord(id);
    if (!touch) return;
    finishTouch(touch, &TouchDelegate::onTouchCancelled);
}

void TouchDispatcher::cancelAllTouches() {
    // The ids are copied because cancelTouch erases from touches_ and its callbacks may change the
    // map further. An id that such a callback has already finished is passed over by cancelTouch.
    std::vector<int> ids;
    for (const auto& [id, touch] : touches_) ids.push_back(id);
    for (int id : ids) cancelTouch(id);
}

}  // namespace eng
