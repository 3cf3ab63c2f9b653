/*
 * Keeps a list of observers, each tied to a target and a name, and calls the matching ones
 * synchronously, in the order they were added, when a name is posted. Posting walks a copy of the
 * list whose entries are shared with the original, so a removal made by a handler is seen through
 * the entry's removed flag. Targets are held weakly, and a dead one is noticed only when a post
 * reaches it. There is no locking, so calls from several threads need outside ordering.
 */
#include "services/NotificationCenter.h"

#include <algorithm>
#include <cassert>

#include "base/Log.h"

namespace eng {

NotificationCenter& NotificationCenter::getInstance() {
    // Never destroyed, so observers that unregister during static teardown
    // still find it.
    static NotificationCenter* instance = new NotificationCenter;
    return *instance;
}

std::vector<std::shared_ptr<NotificationCenter::Observer>>::iterator NotificationCenter::find(
    Ref* target, const std::string& name) {
    return std::find_if(observers_.begin(), observers_.end(),
                        [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::add(std::shared_ptr<Observer> observer) {
    assert(observer->target && "an observer needs a target to be removable");
    if (!observer->target) {
        log("NotificationCenter: observer of \"%s\" without a target ignored",
            observer->name.c_str());
        return;
    }
    // Target and name alone identify an observer: a second one for the same pair is ignored even
    // when its selector, handler or object differs, and the first stays in force.
    if (find(observer->target, observer->name) != observers_.end()) return;
    observer->watch = WeakPtr<Ref>(observer->target);
    observers_.push_back(std::move(observer));
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    assert(selector && "an observer needs a selector");
    if (!selector) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->selector = selector;
    o->name = name;
    o->object = object;
    add(std::move(o));
}

void NotificationCenter::addObserver(Ref* target, const std::string& name,
                                     std::function<void(Ref*)> handler, Ref* object) {
    assert(handler && "an observer needs a handler");
    if (!handler) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->handler = std::move(handler);
    o->name = name;
    o->object = object;
    add(std::move(o));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto it = find(target, name);
    if (it == observers_.end()) return;
    (*it)->removed = true;
    // Erasing alone would not stop a post under way, whose copy still holds this entry; the flag
    // set just before does.
    observers_.erase(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    std::erase_if(observers_, [&](const auto& o) {
        if (o->target != target) return false;
        o->removed = true;
        ++count;
        return true;
    });
    return count;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::purge() {
    for (auto& o : observers_) o->removed = true;
    observers_.clear();
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers added by a handler wait for the next post; ones removed by a
    // handler are not called any more, even later in this post.
    const auto snapshot = observers_;
    for (const auto& o : snapshot) {
        if (o->removed || o->name != name) continue;
        // The object filters only when both sides name one: an observer of A hears posts with A or
        // with null, but not with B.
        if (o->object && object && o->object != object) continue;
        Ref* target = o->watch.get();
        if (!target) {
            log("NotificationCenter: an observer of \"%s\" died without removing itself",
                name.c_str());
            o->removed = true;
            // Compares pointers, so just this entry goes, and nothing happens if it is already
            // gone; the loop walks the copy and is not disturbed.
            std::erase(observers_, o);
            continue;
        }
        // The snapshot keeps the entry (and its function) alive even when the
        // handler removes itself or purges the centre.
        if (o->handler) {
            o->handler(object);
        } else {
            (target->*(o->selector))(object);
        }
    }
}

}  // namespace eng
