#pragma once
// The device keys (back and menu on Android; Escape and a menu key on
// desktop). The back key also goes out as the notification "ButtonBack",
// which is how the screens hear it.
#include <cstddef>

#include "input/DelegateList.h"

namespace eng {

class KeypadDelegate {
public:
    KeypadDelegate() = default;
    KeypadDelegate(const KeypadDelegate&) = delete;
    KeypadDelegate& operator=(const KeypadDelegate&) = delete;
    // A delegate that dies is never called again, even mid-dispatch.
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher& getInstance();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates() { delegates_.clear(); }
    bool isRegistered(const KeypadDelegate* delegate) const {
        return delegates_.contains(delegate);
    }
    std::size_t delegateCount() const { return delegates_.size(); }

    // Every delegate's keyBackClicked in the order they registered, then the
    // notification "ButtonBack".
    void dispatchBackKey();
    void dispatchMenuKey();

private:
    KeypadDispatcher() = default;
    DelegateList<KeypadDelegate> delegates_;
};

}  // namespace eng
