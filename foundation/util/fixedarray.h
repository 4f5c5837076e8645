// FixedArray: an array whose size is set once and then only read and written in place
// (vertex, UV and point lists, per-category tables, input state tables, hash buckets).
// Its elements live on the Object Array Heap like those of Array.
#pragma once

#include "foundation/util/array.h"

#include <cstdint>
#include <utility>

template <class T>
class FixedArray {
public:
    FixedArray() = default;
    /// `count` default elements (plain types zeroed); none for a count of 0.
    explicit FixedArray(int32_t count) { SetSize(count); }
    FixedArray(const FixedArray& other);
    FixedArray(FixedArray&& other) noexcept : count_(other.count_), elements_(other.elements_) {
        other.count_ = 0;
        other.elements_ = nullptr;
    }
    ~FixedArray() { Clear(); }

    FixedArray& operator=(const FixedArray& other);
    FixedArray& operator=(FixedArray&& other) noexcept;

    /// Frees the storage, then allocates `count` default elements.
    void SetSize(int32_t count);
    /// Frees the storage; count 0.
    void Clear();
    int32_t Size() const { return count_; }

    T& operator[](int32_t index) { return elements_[index]; }
    const T& operator[](int32_t index) const { return elements_[index]; }

    /// Assigns `value` to every element.
    void Fill(const T& value) {
        for (int32_t i = 0; i < count_; i++) {
            elements_[i] = value;
        }
    }

    T* begin() { return elements_; }
    T* end() { return elements_ + count_; }
    const T* begin() const { return elements_; }
    const T* end() const { return elements_ + count_; }

private:
    using Storage = ArrayDetail::Storage<T>;

    int32_t count_ = 0;
    T* elements_ = nullptr;
};

template <class T>
FixedArray<T>::FixedArray(const FixedArray& other) {
    if (other.count_ > 0) {
        elements_ = Storage::CreateCopy(other.count_, other.elements_, other.count_);
        count_ = other.count_;
    }
}

template <class T>
FixedArray<T>& FixedArray<T>::operator=(const FixedArray& other) {
    if (this != &other) {
        Clear();
        if (other.count_ > 0) {
            elements_ = Storage::CreateCopy(other.count_, other.elements_, other.count_);
            count_ = other.count_;
        }
    }
    return *this;
}

template <class T>
FixedArray<T>& FixedArray<T>::operator=(FixedArray&& other) noexcept {
    if (this != &other) {
        Clear();
        count_ = other.count_;
        elements_ = other.elements_;
        other.count_ = 0;
        other.elements_ = nullptr;
    }
    return *this;
}

template <class T>
void FixedArray<T>::SetSize(int32_t count) {
    Clear();
    if (count > 0) {
        elements_ = Storage::CreateValue(count);
        count_ = count;
    }
}

template <class T>
void FixedArray<T>::Clear() {
    Storage::Destroy(elements_, count_);
    elements_ = nullptr;
    count_ = 0;
}
