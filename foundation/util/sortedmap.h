// SortedMap: an ascending array of key/value pairs searched by binary search.
// Used for per-object lookups (attribute to column, message id to port, name to
// setting). Keys need not be unique; bulk-insert mode appends and sorts once at the end.
#pragma once

#include "foundation/core/debug.h"
#include "foundation/util/array.h"
#include "foundation/util/keyvaluepair.h"

#include <algorithm>
#include <cstdint>
#include <utility>

template <class K, class V>
class SortedMap {
public:
    using Pair = KeyValuePair<K, V>;

    SortedMap() = default;

    int32_t Size() const { return pairs_.Size(); }
    /// Removes every pair; the capacity stays.
    void Clear() { pairs_.Clear(); }
    /// Makes room for `capacity` pairs at once (see Array::Reserve).
    void Reserve(int32_t capacity) { pairs_.Reserve(capacity); }
    int32_t Capacity() const { return pairs_.Capacity(); }

    /// Adds a pair after any pairs with an equal key (appends in bulk-insert mode).
    void Add(const K& key, const V& value);
    void Add(const Pair& pair);
    void Add(Pair&& pair);
    /// In a bulk load with room reserved: appends a pair whose value is built in place
    /// from `args`.
    template <class... Args>
    V& AddInPlace(const K& key, Args&&... args) {
        if (!inBulkInsert_) Error("SortedMap::AddInPlace: only in a bulk load");
        return pairs_.AppendInPlace(key, std::in_place, std::forward<Args>(args)...).Value();
    }

    /// Starts a bulk load: adds append unsorted; no lookups until EndBulkInsert.
    void BeginBulkInsert() { inBulkInsert_ = true; }
    /// Sorts the pairs once (unstable among equal keys; pairs added in key order are left
    /// in the order they came) and ends the bulk load.
    void EndBulkInsert();
    bool IsInBulkInsert() const { return inBulkInsert_; }

    /// Index of a pair with the key, or -1.
    int32_t FindIndex(const K& key) const;
    bool Contains(const K& key) const { return FindIndex(key) != -1; }
    /// Removes the pair at `index` (0 <= index < Size()).
    void EraseAtIndex(int32_t index) { pairs_.EraseIndex(index); }
    /// Removes every pair the predicate (called with the pair) holds for, in one pass;
    /// the rest keep their order. Returns how many went.
    template <class Pred>
    int32_t EraseIf(Pred pred) { return pairs_.EraseIf(pred); }
    /// The value stored under the key; the key must be present (an absent key is fatal).
    V& operator[](const K& key);
    const V& operator[](const K& key) const;

    K& KeyAtIndex(int32_t index) { return pairs_[index].Key(); }
    const K& KeyAtIndex(int32_t index) const { return pairs_[index].Key(); }
    V& ValueAtIndex(int32_t index) { return pairs_[index].Value(); }
    const V& ValueAtIndex(int32_t index) const { return pairs_[index].Value(); }

private:
    Array<Pair> pairs_;
    bool inBulkInsert_ = false;
};

template <class K, class V>
void SortedMap<K, V>::Add(const K& key, const V& value) {
    Add(Pair(key, value));
}

template <class K, class V>
void SortedMap<K, V>::Add(Pair&& pair) {
    if (inBulkInsert_) {
        pairs_.Append(std::move(pair));
    } else {
        pairs_.InsertSorted(std::move(pair));
    }
}

template <class K, class V>
void SortedMap<K, V>::Add(const Pair& pair) {
    if (inBulkInsert_) {
        pairs_.Append(pair);
    } else {
        pairs_.InsertSorted(pair);
    }
}

template <class K, class V>
void SortedMap<K, V>::EndBulkInsert() {
    // Pairs added in order stay as they came (equal keys too).
    if (!std::is_sorted(pairs_.begin(), pairs_.end())) pairs_.Sort();
    inBulkInsert_ = false;
}

template <class K, class V>
int32_t SortedMap<K, V>::FindIndex(const K& key) const {
    // Same probe sequence as Array::BinarySearchIndex, on the keys directly, so no
    // pair (and no value) has to be built for a lookup.
    const Pair* first = pairs_.begin();
    return ArrayDetail::BinarySearch(first, pairs_.Size(), key,
                                     [](const Pair& pair) -> const K& { return pair.Key(); });
}

template <class K, class V>
V& SortedMap<K, V>::operator[](const K& key) {
    const int32_t index = FindIndex(key);
    if (index == -1) {
        // Reading before the storage would hand back garbage or corrupt memory.
        Error("SortedMap::operator[]: key not found!");
    }
    return pairs_[index].Value();
}

template <class K, class V>
const V& SortedMap<K, V>::operator[](const K& key) const {
    const int32_t index = FindIndex(key);
    if (index == -1) {
        Error("SortedMap::operator[]: key not found!");
    }
    return pairs_[index].Value();
}
