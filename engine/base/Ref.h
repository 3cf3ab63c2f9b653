#pragma once
// Reference counting with an autorelease pool drained once per frame, and weak
// references that know when their object has died.
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: a frame's walk retains and releases every node it visits.
    void retain() {
        assert(refCount_ > 0 && "retain of a dead object");
        ++refCount_;
    }
    // Drops one reference; the object is deleted when none is left.
    void release() {
        assert(refCount_ > 0 && "release of a dead object");
        if (--refCount_ == 0) destroy();
    }
    // Hands one reference to the current autorelease pool, which releases it at
    // the end of the frame. Returns this, for chaining in create() factories.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // A flag that turns false when this object is destroyed (see WeakPtr).
    const std::shared_ptr<bool>& aliveFlag();

    // Number of Ref objects currently alive, for leak checks in tests and benches.
    static std::int64_t liveCount();

protected:
    Ref();

private:
    void destroy();
    unsigned refCount_ = 1;
    std::shared_ptr<bool> alive_;
};

// A new object handed to the autorelease pool, as a create() factory returns it.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// The objects autoreleased since the last drain. Director::mainLoop drains the
// pool once at the very end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every object once, in the order they were added. Objects
    // autoreleased while draining land in the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// A non-owning reference that can tell whether its object still lives.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* object) : object_(object) {
        if (object_) alive_ = static_cast<Ref*>(object_)->aliveFlag();
    }
    T* get() const { return (alive_ && *alive_) ? object_ : nullptr; }
    bool expired() const { return get() == nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* object_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace eng
