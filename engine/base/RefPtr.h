#pragma once
// A smart pointer that holds one reference to a Ref-derived object.
#include <utility>

#include "base/Ref.h"

namespace eng {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : p_(object) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.p_) {}
    RefPtr(RefPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    RefPtr& operator=(T* object) { return *this = RefPtr(object); }

    // Takes over a reference the caller already owns (no extra retain).
    static RefPtr adopt(T* object) {
        RefPtr r;
        r.p_ = object;
        return r;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    void reset() { *this = RefPtr(); }

private:
    T* p_ = nullptr;
};

}  // namespace eng
