#pragma once
// An ordered list of non-owned handlers that may be changed while it is being
// walked: forEach walks a snapshot, skips entries removed meanwhile and never
// reaches entries added meanwhile.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

template <class T>
class DelegateList {
public:
    // False when the delegate is already in the list.
    bool add(T* delegate) {
        if (contains(delegate)) return false;
        entries_.push_back(std::make_shared<Entry>(Entry{delegate, false}));
        return true;
    }
    bool remove(T* delegate) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const auto& e) { return e->delegate == delegate; });
        if (it == entries_.end()) return false;
        (*it)->removed = true;
        entries_.erase(it);
        return true;
    }
    void clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool contains(const T* delegate) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->delegate == delegate; });
    }
    std::size_t size() const { return entries_.size(); }

    template <class F>
    void forEach(F&& call) {
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!e->removed) call(e->delegate);
        }
    }

private:
    struct Entry {
        T* delegate;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace eng
