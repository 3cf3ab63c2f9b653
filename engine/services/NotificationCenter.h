#pragma once
// Messages by name between parts of the game that do not know each other
// ("ButtonBack", "FieldRefresh", ...). Observers are not retained: an observer
// removes itself when it goes, and a screen change purges the whole centre.
// An observer that died without removing itself is skipped and dropped rather
// than called through a dangling pointer.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Selectors.h"

namespace eng {

class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    // The same target is added once per name; a second add is ignored. With a
    // non-null object, only posts of that object (or of no object) reach it.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                     Ref* object = nullptr);
    void addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> handler,
                     Ref* object = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many observers the target had.
    int removeAllObservers(Ref* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    std::size_t observerCount() const { return observers_.size(); }
    bool hasObserver(Ref* target, const std::string& name) const;
    // Drops every observer; the game does this at every screen change.
    void purge();

private:
    NotificationCenter() = default;

    struct Observer {
        Ref* target = nullptr;
        WeakPtr<Ref> watch;
        SEL_CallFuncO selector = nullptr;
        std::function<void(Ref*)> handler;
        std::string name;
        Ref* object = nullptr;
        bool removed = false;
    };
    void add(std::shared_ptr<Observer> observer);
    std::vector<std::shared_ptr<Observer>>::iterator find(Ref* target, const std::string& name);

    // Shared so a post keeps the entries it is walking even when they are
    // removed under it; `removed` tells it to skip them.
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace eng
