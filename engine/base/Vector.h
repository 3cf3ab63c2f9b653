/*
 * Holds one reference for each entry, so an object listed twice is retained twice. Adding retains,
 * removing releases, and moving or swapping whole arrays carries the references along without
 * touching the counts. Null entries are not allowed, since objects are retained without a check.
 */
#pragma once
// An array of Ref-derived objects that retains what it holds.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/Ref.h"

namespace eng {

template <class T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& other) : items_(other.items_) { retainAll(); }
    Vector(Vector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new objects before the old ones are released as it goes out of
            // scope, so an object in both arrays survives.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            items_ = std::move(other.items_);
            other.items_.clear();
        }
        return *this;
    }

    void pushBack(T* object) {
        object->retain();
        items_.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        // An index equal to size() appends; a larger one is out of range.
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* object) {
        auto it = std::find(items_.begin(), items_.end(), object);
        if (it == items_.end()) return false;
        // Taken out before the release, so a destructor run by it no longer finds the object
        // listed here.
        items_.erase(it);
        object->release();
        return true;
    }
    void erase(std::size_t index) {
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    T* popBack() {
        T* object = items_.back();
        items_.pop_back();
        // Passes the array's reference to the pool instead of dropping it, so the returned pointer
        // stays valid until the pool drains; retain it to keep it longer. The array must not be
        // empty.
        object->autorelease();
        return object;
    }
    void clear() {
        std::vector<T*> old;
        // Detaches the entries first, so destructors that reach back to this array see it empty,
        // not half released.
        old.swap(items_);
        for (T* object : old) object->release();
    }
    void swap(Vector& other) noexcept { items_.swap(other.items_); }
    // Room for n objects, so arrays reused every move stop allocating.
    void reserve(std::size_t n) { items_.reserve(n); }

    T* at(std::size_t index) const { return items_.at(index); }
    T* operator[](std::size_t index) const { return items_[index]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    bool contains(const T* object) const {
        return std::find(items_.begin(), items_.end(), object) != items_.end();
    }
    std::ptrdiff_t indexOf(const T* object) const {
        auto it = std::find(items_.begin(), items_.end(), object);
        // Gives the first position if the object is listed more than once, and -1 if it is absent.
        return it == items_.end() ? -1 : it - items_.begin();
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // A plain copy of the pointers, for loops whose callbacks may change the array.
    std::vector<T*> snapshot() const { return items_; }
    // The live array, unlike snapshot: adding or removing entries during a loop over it
    // invalidates the iterators.
    const std::vector<T*>& raw() const { return items_; }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

    // Reorders without touching the counts (e.g. sorting children by z-order).
    template <class Cmp>
    void stableSort(Cmp cmp) {
        std::stable_sort(items_.begin(), items_.end(), cmp);
    }

private:
    void retainAll() {
        // Run after the pointers were copied, to give this array its own reference to each.
        for (T* object : items_) object->retain();
    }
    std::vector<T*> items_;
};

}  // namespace eng
