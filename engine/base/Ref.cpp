/*
 * Tracks how many objects live, tells weak references when one dies, and holds deferred releases
 * until the pool is cleared.
 */
#include "base/Ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
std::int64_t g_liveRefs = 0;
}

Ref::Ref() {
    ++g_liveRefs;
}

Ref::~Ref() {
    --g_liveRefs;
    if (alive_) *alive_ = false;
}

void Ref::destroy() {
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

const std::shared_ptr<bool>& Ref::aliveFlag() {
    // Made on first request, so objects without weak references need no allocation.
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

std::int64_t Ref::liveCount() {
    return g_liveRefs;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> drained;
    // Releasing may run destructors that autorelease more, which would grow the list being walked;
    // they go into the emptied objects_ instead.
    drained.swap(objects_);
    for (Ref* object : drained) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
