#pragma once
// One pool of pre-made objects, kept as a queue: a take removes the object at
// the back, a give-back puts it at the front, so the object returned most
// recently is handed out last. The board rules rely on that: a record given
// back while a delayed call still refers to it stays intact until the pool
// has run round.
//
// The pool keeps a reference to every object it has ever held, so an object
// that is out on a board stays alive. The queue is a ring over a buffer sized
// for all of them: taking and giving back never allocate during play.
#include <cassert>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/RefPtr.h"

template <class T>
class QvPool {
public:
    void reserve(std::size_t n) {
        owned_.reserve(n);
        known_.reserve(n);
        grow(n);
    }

    // Takes the pool's own reference to a new object and queues it at the front.
    void adopt(T* object) {
        assert(object);
        if (!object) return;
        if (known_.emplace(object, false).second) owned_.emplace_back(object);
        giveBack(object);
    }

    // The object at the back, or null when the queue is empty.
    T* take() {
        if (count_ == 0) return nullptr;
        --count_;
        T* object = ring_[(head_ + count_) % ring_.size()];
        known_.find(object)->second = false;
        return object;
    }

    // Puts an object back at the front. One that never came from this pool is
    // adopted, so the pool keeps it alive from now on. One that is still
    // queued stays queued once: queued twice, two takers would share it.
    void giveBack(T* object) {
        assert(object);
        if (!object) return;
        auto it = known_.find(object);
        if (it == known_.end()) {
            adopt(object);
            return;
        }
        if (it->second) {
            eng::log(
                "QvPool: an object was given back while it is still queued; it stays queued once");
            assert(!"an object was given back while it is still queued");
            return;
        }
        it->second = true;
        pushFront(object);
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Every object ever held, whether queued or out.
    std::size_t ownedCount() const { return owned_.size(); }
    // Calls f(T*) for every object ever held, queued or out.
    template <class F>
    void forEachOwned(F f) const {
        for (const eng::RefPtr<T>& object : owned_) f(object.get());
    }
    // Queue entry i counted from the front (0) to the back (size() - 1).
    T* at(std::size_t i) const {
        assert(i < count_);
        return ring_[(head_ + i) % ring_.size()];
    }

private:
    void pushFront(T* object) {
        if (count_ == ring_.size()) grow(ring_.empty() ? 16 : ring_.size() * 2);
        head_ = (head_ + ring_.size() - 1) % ring_.size();
        ring_[head_] = object;
        ++count_;
    }

    void grow(std::size_t capacity) {
        if (capacity <= ring_.size()) return;
        std::vector<T*> bigger(capacity, nullptr);
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = at(i);
        ring_.swap(bigger);
        head_ = 0;
    }

    std::vector<eng::RefPtr<T>> owned_;
    std::unordered_map<const T*, bool> known_;  // every object ever held: is it queued?
    std::vector<T*> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};
