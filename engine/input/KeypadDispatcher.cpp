/*
 * Passes the back and menu keys to the registered delegates in order, and lets a delegate take
 * itself off the list when it is destroyed.
 */
#include "input/KeypadDispatcher.h"

#include <cassert>

#include "base/Log.h"
#include "services/NotificationCenter.h"

namespace eng {

KeypadDelegate::~KeypadDelegate() {
    KeypadDispatcher::getInstance().removeDelegate(this);
}

KeypadDispatcher& KeypadDispatcher::getInstance() {
    // Never destroyed, so delegates that die during static teardown still find it.
    static KeypadDispatcher* instance = new KeypadDispatcher;
    return *instance;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    assert(delegate && "null keypad delegate");
    if (!delegate) return;
    if (!delegates_.add(delegate))
        log("KeypadDispatcher: delegate %p is already registered", (void*)delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    delegates_.remove(delegate);
}

void KeypadDispatcher::dispatchBackKey() {
    delegates_.forEach([](KeypadDelegate* d) { d->keyBackClicked(); });
    // Posted after the delegates have been called, and also when none is registered, so observers
    // hear the key even without any delegate.
    NotificationCenter::getInstance().postNotification("ButtonBack");
}

void KeypadDispatcher::dispatchMenuKey() {
    delegates_.forEach([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

}  // namespace eng
