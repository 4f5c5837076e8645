// Array: the engine's growable sequence of values, with an explicit grow step.
// Every subsystem keeps its lists of values, strings, references and records in it;
// SortedMap and HashTable build on its sorted insertion and binary search.
#pragma once

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace ArrayDetail {

/// Element storage on the Object Array Heap. The slots of a block up to the container's
/// constructed mark hold constructed elements (past its size, in their empty state);
/// only a reserved block leaves the slots beyond that mark raw.
template <class T>
struct Storage {
    static_assert(alignof(T) <= 16, "the Object Array Heap aligns blocks to 16 bytes");

    static T* Allocate(int32_t count) {
        return static_cast<T*>(Memory::Alloc(Memory::ObjectArrayHeap, static_cast<size_t>(count) * sizeof(T)));
    }
    static void ConstructDefault(T* first, T* last) {
        // Default-initialisation, as an array allocation does: no cost for plain types.
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            for (; first != last; ++first) {
                new (first) T;
            }
        }
    }
    /// `count` default elements.
    static T* Create(int32_t count) {
        T* block = Allocate(count);
        ConstructDefault(block, block + count);
        return block;
    }
    /// `count` value-initialised elements (plain types zeroed).
    static T* CreateValue(int32_t count) {
        T* block = Allocate(count);
        for (int32_t i = 0; i < count; i++) {
            new (block + i) T();
        }
        return block;
    }
    /// `capacity` slots; the first `count` copied from `source`, the rest default.
    static T* CreateCopy(int32_t capacity, const T* source, int32_t count) {
        T* block = Allocate(capacity);
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count > 0) {
                std::memcpy(static_cast<void*>(block), source, static_cast<size_t>(count) * sizeof(T));
            }
        } else {
            for (int32_t i = 0; i < count; i++) {
                new (block + i) T(source[i]);
            }
        }
        ConstructDefault(block + count, block + capacity);
        return block;
    }
    /// `capacity` slots; the first `count` moved from `source`, the rest default.
    static T* CreateMoved(int32_t capacity, T* source, int32_t count) {
        T* block = Allocate(capacity);
        MoveInto(block, source, count);
        ConstructDefault(block + count, block + capacity);
        return block;
    }
    /// As CreateMoved, with `extra` stored at slot `count`. The extra element is placed
    /// first, so it may refer to an element of `source`.
    template <class U>
    static T* CreateMovedWith(int32_t capacity, T* source, int32_t count, U&& extra) {
        T* block = Allocate(capacity);
        new (block + count) T(std::forward<U>(extra));
        MoveInto(block, source, count);
        ConstructDefault(block + count + 1, block + capacity);
        return block;
    }
    static void MoveInto(T* block, T* source, int32_t count) {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count > 0) {
                std::memcpy(static_cast<void*>(block), source, static_cast<size_t>(count) * sizeof(T));
            }
        } else {
            for (int32_t i = 0; i < count; i++) {
                new (block + i) T(std::move(source[i]));
            }
        }
    }
    /// `capacity` slots; the first `count` moved from `source`, the rest raw.
    static T* CreateMovedRaw(int32_t capacity, T* source, int32_t count) {
        T* block = Allocate(capacity);
        MoveInto(block, source, count);
        return block;
    }
    /// Destroys the first `count` slots, last first, and frees the block (null is ignored).
    static void Destroy(T* block, int32_t count) {
        if (block == nullptr) {
            return;
        }
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = count - 1; i >= 0; i--) {
                block[i].~T();
            }
        }
        Memory::Free(Memory::ObjectArrayHeap, block);
    }
    /// Puts a slot back into its empty state: destroyed and default-constructed again,
    /// so a String is empty and a reference released. Plain types are left as they are.
    static void Reset(T* slot) {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            slot->~T();
            new (slot) T;
        }
    }
};

/// Binary search over elements[0, size) for a key, probing in the one fixed order
/// that every sorted container shares (so equal runs resolve identically everywhere).
/// `keyOf` maps an element to the value the key is compared with.
template <class T, class K, class KeyOf>
int32_t ProbeSearch(const T* elements, int32_t size, const K& key, KeyOf keyOf) {
    if (size <= 0) {
        return -1;
    }
    int32_t lo = 0;
    int32_t hi = size - 1;
    int32_t n = size;
    while (lo <= hi) {
        const int32_t half = n / 2;
        if (half == 0) {
            return (n != 0 && keyOf(elements[lo]) == key) ? lo : -1;
        }
        const bool odd = (n & 1) != 0;
        const int32_t mid = odd ? lo + half : lo + half - 1;
        const auto& probe = keyOf(elements[mid]);
        if (key < probe) {
            hi = mid - 1;
            n = odd ? half : half - 1;
        } else if (key > probe) {
            lo = mid + 1;
            n = half;
        } else {
            return mid;
        }
    }
    return -1;
}

/// Same result as ProbeSearch, faster: a branch-free lower bound needs one `<` per
/// step and no mispredicted branches. A key held once has only one possible answer;
/// only when an equal neighbour follows does the probe order decide, and then the
/// probe search runs.
template <class T, class K, class KeyOf>
int32_t BinarySearch(const T* elements, int32_t size, const K& key, KeyOf keyOf) {
    if (size <= 0) {
        return -1;
    }
    const T* base = elements;
    int32_t n = size;
    while (n > 1) {
        const int32_t half = n / 2;
        base = (keyOf(base[half - 1]) < key) ? base + half : base;
        n -= half;
    }
    if (keyOf(*base) < key) {
        base++;
    }
    const int32_t index = static_cast<int32_t>(base - elements);
    if (index == size || !(keyOf(*base) == key)) {
        return -1;
    }
    if (index + 1 < size && keyOf(base[1]) == key) {
        return ProbeSearch(elements, size, key, keyOf);
    }
    return index;
}

struct Identity {
    template <class T>
    const T& operator()(const T& value) const { return value; }
};

} // namespace ArrayDetail

template <class T>
class Array {
public:
    /// Empty array with grow step 8 and no storage.
    Array() = default;
    /// Array with `capacity` preallocated slots; a grow step of 0 means 16.
    Array(int32_t capacity, int32_t growStep);
    Array(const Array& other);
    Array(Array&& other) noexcept;
    ~Array();

    /// Copies the elements; keeps the own storage when it is large enough.
    Array& operator=(const Array& other);
    /// Takes over the other's storage; the other is left empty.
    Array& operator=(Array&& other) noexcept;

    T& operator[](int32_t index) { return elements_[index]; }
    const T& operator[](int32_t index) const { return elements_[index]; }

    int32_t Size() const { return size_; }
    int32_t Capacity() const { return capacity_; }
    int32_t GrowStep() const { return growStep_; }
    bool IsEmpty() const { return size_ == 0; }

    /// The last element; the array must not be empty.
    T& Back() { return elements_[size_ - 1]; }
    const T& Back() const { return elements_[size_ - 1]; }

    void Append(const T& element);
    void Append(T&& element);
    /// Appends an element built in place from `args` (none built aside and moved in); there
    /// must be room (see Reserve).
    template <class... Args>
    T& AppendInPlace(Args&&... args);
    /// Inserts before `index` (0 to size); later elements move up by one place.
    void Insert(int32_t index, const T& element);
    void Insert(int32_t index, T&& element);
    /// Inserts into an ascending array after any equal elements; returns the index used.
    int32_t InsertSorted(const T& element) { return InsertSortedImpl(element); }
    int32_t InsertSorted(T&& element) { return InsertSortedImpl(std::move(element)); }

    /// Removes the element at `index`; later elements move down, the freed slot is reset.
    void EraseIndex(int32_t index);
    /// Removes the element the pointer points at (a pointer into this array).
    void Erase(T* element) { EraseIndex(static_cast<int32_t>(element - elements_)); }
    /// Removes every element the predicate holds for in one pass (the others keep their
    /// order; the freed slots are reset); returns how many went. Erasing many elements
    /// one by one would move the tail once per element.
    template <class Pred>
    int32_t EraseIf(Pred pred);
    /// Resets every element in use; capacity and storage stay for reuse.
    void Clear();
    /// Makes room for `capacity` elements at once (nothing happens when there is room):
    /// a caller that knows how many elements come spares the growth steps, each of which
    /// moves every element into a new block. The new slots are not constructed.
    void Reserve(int32_t capacity);

    /// First index whose element equals `element`, or -1 (linear search).
    int32_t FindIndex(const T& element) const;
    /// Pointer to the first equal element, or null.
    T* Find(const T& element) const;
    /// Index of an equal element in an ascending array, or -1.
    int32_t BinarySearchIndex(const T& element) const {
        return ArrayDetail::BinarySearch(elements_, size_, element, ArrayDetail::Identity());
    }
    /// Sorts the elements in use in ascending order (unstable).
    void Sort() { std::sort(elements_, elements_ + size_); }

    T* begin() { return elements_; }
    T* end() { return elements_ + size_; }
    const T* begin() const { return elements_; }
    const T* end() const { return elements_ + size_; }

private:
    using Storage = ArrayDetail::Storage<T>;

    /// Capacity after one growth step from the current capacity.
    int32_t NextCapacity() const;
    /// Moves the elements into new storage of `newCapacity` slots.
    void Reallocate(int32_t newCapacity);
    /// Grows and appends in one pass, so an element that lives in the old storage
    /// is copied before that storage goes away. Out of line: it is the rare path, and
    /// kept apart it leaves Append a few instructions that callers can inline.
    template <class U>
    [[gnu::noinline]] void GrowAndAppend(U&& element);
    /// Moves the elements after `index` down by one place; EraseIndex resets the last slot.
    /// Out of line: it is the costly part of EraseIndex, and kept apart it leaves
    /// erasing the last element a few instructions that callers can inline.
    [[gnu::noinline]] void CloseGap(int32_t index);
    /// Opens a gap at `index` (growing if needed) and stores the element there.
    template <class U>
    void InsertAt(int32_t index, U&& element);
    template <class U>
    int32_t InsertSortedImpl(U&& element);
    bool Owns(const T* p) const { return p >= elements_ && p < elements_ + capacity_; }
    /// Stores a new element in the slot at `size_` (constructing it there when the slot
    /// is raw); there must be room.
    template <class U>
    void StoreAtEnd(U&& element);

    int32_t growStep_ = 8;
    int32_t capacity_ = 0;
    int32_t size_ = 0;
    // Slots [0, constructed_) hold constructed elements; the rest of a reserved block is
    // raw memory (size_ <= constructed_ <= capacity_).
    int32_t constructed_ = 0;
    T* elements_ = nullptr;
};

template <class T>
Array<T>::Array(int32_t capacity, int32_t growStep)
    : growStep_(growStep == 0 ? 16 : growStep), capacity_(0), size_(0), elements_(nullptr) {
    if (capacity >= 1) {
        elements_ = Storage::Create(capacity);
        capacity_ = capacity;
        constructed_ = capacity;
    }
}

template <class T>
Array<T>::Array(const Array& other)
    : growStep_(other.growStep_), capacity_(other.capacity_), size_(other.size_), constructed_(other.capacity_),
      elements_(nullptr) {
    if (capacity_ > 0) {
        elements_ = Storage::CreateCopy(capacity_, other.elements_, size_);
    }
}

template <class T>
Array<T>::Array(Array&& other) noexcept
    : growStep_(other.growStep_), capacity_(other.capacity_), size_(other.size_), constructed_(other.constructed_),
      elements_(other.elements_) {
    other.capacity_ = 0;
    other.size_ = 0;
    other.constructed_ = 0;
    other.elements_ = nullptr;
}

template <class T>
Array<T>::~Array() {
    Storage::Destroy(elements_, constructed_);
    growStep_ = 0;
    capacity_ = 0;
    size_ = 0;
    constructed_ = 0;
    elements_ = nullptr;
}

template <class T>
Array<T>& Array<T>::operator=(const Array& other) {
    if (this == &other) {
        return *this;
    }
    if (capacity_ < 1 || capacity_ < other.size_) {
        Storage::Destroy(elements_, constructed_);
        growStep_ = other.growStep_;
        capacity_ = other.capacity_;
        size_ = other.size_;
        constructed_ = other.capacity_;
        elements_ = capacity_ > 0 ? Storage::CreateCopy(capacity_, other.elements_, size_) : nullptr;
        return *this;
    }
    for (int32_t i = 0; i < other.size_; i++) {
        if (i < constructed_) {
            elements_[i] = other.elements_[i];
        } else {
            new (elements_ + i) T(other.elements_[i]);
            constructed_ = i + 1;
        }
    }
    for (int32_t i = other.size_; i < size_; i++) {
        Storage::Reset(elements_ + i);
    }
    growStep_ = other.growStep_;
    size_ = other.size_;
    return *this;
}

template <class T>
Array<T>& Array<T>::operator=(Array&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    Storage::Destroy(elements_, constructed_);
    growStep_ = other.growStep_;
    capacity_ = other.capacity_;
    size_ = other.size_;
    constructed_ = other.constructed_;
    elements_ = other.elements_;
    other.capacity_ = 0;
    other.size_ = 0;
    other.constructed_ = 0;
    other.elements_ = nullptr;
    return *this;
}

template <class T>
int32_t Array<T>::NextCapacity() const {
    if (capacity_ == 0) {
        return growStep_;
    }
    int32_t increment = capacity_ / 2;
    if (increment == 0) {
        increment = 16;
    } else if (increment > 65536) {
        increment = 65536;
    }
    return capacity_ + increment;
}

template <class T>
void Array<T>::Reallocate(int32_t newCapacity) {
    T* fresh = Storage::CreateMoved(newCapacity, elements_, size_);
    Storage::Destroy(elements_, constructed_);
    elements_ = fresh;
    capacity_ = newCapacity;
    constructed_ = newCapacity;
}

template <class T>
void Array<T>::Reserve(int32_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    T* fresh = Storage::CreateMovedRaw(capacity, elements_, size_);
    Storage::Destroy(elements_, constructed_);
    elements_ = fresh;
    capacity_ = capacity;
    constructed_ = size_;
}

template <class T>
template <class U>
void Array<T>::StoreAtEnd(U&& element) {
    if (size_ < constructed_) {
        elements_[size_++] = std::forward<U>(element);
        return;
    }
    new (elements_ + size_) T(std::forward<U>(element));
    constructed_ = ++size_;
}

template <class T>
template <class U>
void Array<T>::GrowAndAppend(U&& element) {
    const int32_t newCapacity = NextCapacity();
    T* fresh = Storage::CreateMovedWith(newCapacity, elements_, size_, std::forward<U>(element));
    Storage::Destroy(elements_, constructed_);
    elements_ = fresh;
    capacity_ = newCapacity;
    constructed_ = newCapacity;
    size_++;
}

template <class T>
template <class... Args>
T& Array<T>::AppendInPlace(Args&&... args) {
    if (size_ == capacity_) Error("Array::AppendInPlace: no room");
    if (size_ < constructed_) {
        elements_[size_].~T();  // a cleared slot holds an empty element
        T* slot = new (elements_ + size_) T(std::forward<Args>(args)...);
        size_++;
        return *slot;
    }
    T* slot = new (elements_ + size_) T(std::forward<Args>(args)...);
    constructed_ = ++size_;
    return *slot;
}

template <class T>
void Array<T>::Append(const T& element) {
    if (size_ == capacity_) {
        GrowAndAppend(element);
        return;
    }
    StoreAtEnd(element);
}

template <class T>
void Array<T>::Append(T&& element) {
    if (size_ == capacity_) {
        GrowAndAppend(std::move(element));
        return;
    }
    StoreAtEnd(std::move(element));
}

template <class T>
template <class U>
void Array<T>::InsertAt(int32_t index, U&& element) {
    if (index == size_) {
        if (size_ == capacity_) {
            GrowAndAppend(std::forward<U>(element));
        } else {
            StoreAtEnd(std::forward<U>(element));
        }
        return;
    }
    if (Owns(&element)) {
        // The tail move below would shift the source; insert a copy instead.
        T copy(element);
        InsertAt(index, std::move(copy));
        return;
    }
    if (size_ + 1 > capacity_) {
        Reallocate(NextCapacity());
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(static_cast<void*>(elements_ + index + 1), elements_ + index,
                     static_cast<size_t>(size_ - index) * sizeof(T));
        if (constructed_ == size_) {
            constructed_++;
        }
    } else {
        if (constructed_ == size_) {
            // The slot past the end is raw: the last element is moved into it by construction.
            new (elements_ + size_) T(std::move(elements_[size_ - 1]));
            constructed_++;
            std::move_backward(elements_ + index, elements_ + size_ - 1, elements_ + size_);
        } else {
            std::move_backward(elements_ + index, elements_ + size_, elements_ + size_ + 1);
        }
        Storage::Reset(elements_ + index);
    }
    elements_[index] = std::forward<U>(element);
    size_++;
}

template <class T>
void Array<T>::Insert(int32_t index, const T& element) {
    InsertAt(index, element);
}

template <class T>
void Array<T>::Insert(int32_t index, T&& element) {
    InsertAt(index, std::move(element));
}

template <class T>
template <class U>
int32_t Array<T>::InsertSortedImpl(U&& element) {
    if (size_ == 0) {
        Append(std::forward<U>(element));
        return 0;
    }
    // A new element goes after the run of elements equal to it, so equal keys keep
    // their insertion order.
    auto afterEquals = [this, &element](int32_t from) {
        int32_t i = from + 1;
        while (i < size_ && elements_[i] == element) {
            i++;
        }
        return i;
    };
    int32_t lo = 0;
    int32_t hi = size_ - 1;
    int32_t n = size_;
    int32_t at = -1;
    while (lo <= hi) {
        const int32_t half = n / 2;
        if (half == 0) {
            if (element < elements_[lo]) {
                at = lo;
            } else if (element > elements_[lo]) {
                at = lo + 1;
            } else {
                at = afterEquals(lo);
            }
            break;
        }
        const bool odd = (n & 1) != 0;
        const int32_t mid = odd ? lo + half : lo + half - 1;
        if (element < elements_[mid]) {
            hi = mid - 1;
            n = odd ? half : half - 1;
        } else if (element > elements_[mid]) {
            lo = mid + 1;
            n = half;
        } else {
            at = afterEquals(mid);
            break;
        }
    }
    if (at < 0) {
        if (element < elements_[lo]) {
            at = lo;
        } else if (element > elements_[lo]) {
            at = lo + 1;
        } else {
            Error("Array::InsertSorted: Can't happen!");
        }
    }
    InsertAt(at, std::forward<U>(element));
    return at;
}

template <class T>
void Array<T>::EraseIndex(int32_t index) {
    if (index < size_ - 1) CloseGap(index);
    size_--;
    Storage::Reset(elements_ + size_);
}

template <class T>
void Array<T>::CloseGap(int32_t index) {
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(static_cast<void*>(elements_ + index), elements_ + index + 1,
                     static_cast<size_t>(size_ - index - 1) * sizeof(T));
    } else {
        std::move(elements_ + index + 1, elements_ + size_, elements_ + index);
    }
}

template <class T>
template <class Pred>
int32_t Array<T>::EraseIf(Pred pred) {
    T* kept = std::remove_if(elements_, elements_ + size_, pred);
    const int32_t erased = static_cast<int32_t>(elements_ + size_ - kept);
    for (T* slot = kept; slot != elements_ + size_; slot++) Storage::Reset(slot);
    size_ -= erased;
    return erased;
}

template <class T>
void Array<T>::Clear() {
    for (int32_t i = 0; i < size_; i++) {
        Storage::Reset(elements_ + i);
    }
    size_ = 0;
}

template <class T>
int32_t Array<T>::FindIndex(const T& element) const {
    for (int32_t i = 0; i < size_; i++) {
        if (elements_[i] == element) {
            return i;
        }
    }
    return -1;
}

template <class T>
T* Array<T>::Find(const T& element) const {
    const int32_t index = FindIndex(element);
    return index == -1 ? nullptr : elements_ + index;
}
