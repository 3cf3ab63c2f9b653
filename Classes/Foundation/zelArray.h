#pragma once
// A growable array of values. For pointer elements it owns the pointers, not
// what they point to.
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/Random.h"

template <class T>
class zelArray {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    zelArray() = default;

    // Appends a copy; returns its index (the count before the call).
    int Add(const T& item) {
        items_.push_back(item);
        return static_cast<int>(items_.size()) - 1;
    }
    void Append(const zelArray& other) {
        // Copy first so appending an array to itself doubles it cleanly.
        std::vector<T> copy = other.items_;
        items_.insert(items_.end(), copy.begin(), copy.end());
    }
    void RemoveAt(int index) {
        assert(index >= 0 && static_cast<std::size_t>(index) < items_.size());
        if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
        items_.erase(items_.begin() + index);
    }
    void Swap(int i, int j) {
        assert(valid(i) && valid(j));
        if (!valid(i) || !valid(j)) return;
        std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
    }
    // A random cyclic permutation: each element is swapped with one strictly
    // after it, so no element keeps its place and the result is one cycle.
    void Shuffle() {
        const std::size_t n = items_.size();
        if (n < 2) return;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            std::size_t r = static_cast<std::size_t>(eng::random48());
            std::size_t j = i + 1 + r % (n - 1 - i);
            std::swap(items_[i], items_[j]);
        }
    }

    T& operator[](std::size_t index) {
        assert(index < items_.size());
        return items_[index];
    }
    const T& operator[](std::size_t index) const {
        assert(index < items_.size());
        return items_[index];
    }
    T& back() { return items_.back(); }
    const T& back() const { return items_.back(); }
    T& front() { return items_.front(); }
    const T& front() const { return items_.front(); }
    std::size_t size() const { return items_.size(); }
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void resize(std::size_t n) { items_.resize(n); }
    void resize(std::size_t n, const T& value) { items_.resize(n, value); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<T>& raw() const { return items_; }

    bool operator==(const zelArray&) const = default;

private:
    bool valid(int i) const { return i >= 0 && static_cast<std::size_t>(i) < items_.size(); }
    std::vector<T> items_;
};
