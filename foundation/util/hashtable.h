// HashTable: a fixed number of buckets, each a small sorted array of key/value pairs,
// indexed by the key's 31-bit hash. The registries of classes, assigns, attribute
// definitions and table columns are hash tables.
#pragma once

#include "foundation/core/debug.h"
#include "foundation/util/array.h"
#include "foundation/util/fixedarray.h"
#include "foundation/util/keyvaluepair.h"

#include <cstdint>
#include <type_traits>
#include <utility>

/// The hash a HashTable buckets a key by: never negative (31 bits). Keys with a
/// `HashCode()` member (String) use it; integers, enums and pointers hash by value.
/// Other key types specialise this template.
template <class K>
struct HashTableKeyHash {
    static uint32_t Compute(const K& key) {
        if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
            const uint64_t v = static_cast<uint64_t>(key);
            return static_cast<uint32_t>(v ^ (v >> 32)) & 0x7fffffffu;
        } else if constexpr (std::is_pointer_v<K>) {
            // Blocks are 16-byte aligned: the low bits carry no information.
            const uint64_t v = reinterpret_cast<uintptr_t>(key) >> 4;
            return static_cast<uint32_t>(v ^ (v >> 32)) & 0x7fffffffu;
        } else {
            return static_cast<uint32_t>(key.HashCode()) & 0x7fffffffu;
        }
    }
};

template <class K, class V>
class HashTable {
public:
    using Pair = KeyValuePair<K, V>;

    /// `bucketCount` empty buckets, fixed for the table's life.
    explicit HashTable(int32_t bucketCount = 128);
    HashTable(const HashTable& other) = default;
    HashTable(HashTable&& other) noexcept : buckets_(std::move(other.buckets_)), count_(other.count_) {
        other.count_ = 0;
    }
    HashTable& operator=(const HashTable& other);
    HashTable& operator=(HashTable&& other) noexcept;

    int32_t Size() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    int32_t BucketCount() const { return buckets_.Size(); }

    /// Adds a pair; an existing equal key is not looked for (test Contains first).
    void Add(const Pair& pair);
    void Add(Pair&& pair);
    void Add(const K& key, const V& value) { Add(Pair(key, value)); }
    bool Contains(const K& key) const;
    /// The value stored under the key, null when the key is absent: one search where
    /// Contains and operator[] make two.
    const V* Find(const K& key) const;
    /// The value stored under the key; the key must be present (an absent key is fatal).
    V& operator[](const K& key);
    const V& operator[](const K& key) const;
    /// Removes the pair with the key; the key must be present (an absent key is fatal).
    void Erase(const K& key);
    /// Empties every bucket; bucket capacities stay.
    void Clear();

    /// The pairs of one bucket, in ascending key order.
    const Array<Pair>& Bucket(int32_t index) const { return buckets_[index]; }

private:
    int32_t BucketIndex(const K& key) const {
        return static_cast<int32_t>(HashTableKeyHash<K>::Compute(key) %
                                    static_cast<uint32_t>(buckets_.Size()));
    }
    static int32_t SearchBucket(const Array<Pair>& bucket, const K& key) {
        return ArrayDetail::BinarySearch(bucket.begin(), bucket.Size(), key,
                                         [](const Pair& pair) -> const K& { return pair.Key(); });
    }
    /// Index of the key's pair in its bucket, or -1.
    static int32_t FindInBucket(const Array<Pair>& bucket, const K& key);

    FixedArray<Array<Pair>> buckets_;
    int32_t count_ = 0;
};

template <class K, class V>
HashTable<K, V>::HashTable(int32_t bucketCount) : buckets_(bucketCount), count_(0) {}

template <class K, class V>
HashTable<K, V>& HashTable<K, V>::operator=(const HashTable& other) {
    if (this != &other) {
        buckets_ = other.buckets_;
        count_ = other.count_;
    }
    return *this;
}

template <class K, class V>
HashTable<K, V>& HashTable<K, V>::operator=(HashTable&& other) noexcept {
    if (this != &other) {
        buckets_ = std::move(other.buckets_);
        count_ = other.count_;
        other.count_ = 0;
    }
    return *this;
}

template <class K, class V>
void HashTable<K, V>::Add(const Pair& pair) {
    buckets_[BucketIndex(pair.Key())].InsertSorted(pair);
    count_++;
}

template <class K, class V>
void HashTable<K, V>::Add(Pair&& pair) {
    Array<Pair>& bucket = buckets_[BucketIndex(pair.Key())];
    bucket.InsertSorted(std::move(pair));
    count_++;
}

template <class K, class V>
bool HashTable<K, V>::Contains(const K& key) const {
    if (count_ == 0) {
        return false;
    }
    return SearchBucket(buckets_[BucketIndex(key)], key) != -1;
}

template <class K, class V>
const V* HashTable<K, V>::Find(const K& key) const {
    if (count_ == 0) {
        return nullptr;
    }
    const Array<Pair>& bucket = buckets_[BucketIndex(key)];
    const int32_t index = FindInBucket(bucket, key);
    return index == -1 ? nullptr : &bucket[index].Value();
}

template <class K, class V>
int32_t HashTable<K, V>::FindInBucket(const Array<Pair>& bucket, const K& key) {
    // A bucket of one pair needs one equality test, not a search; the test keeps a
    // missing key from being answered with another key's value.
    if (bucket.Size() == 1) {
        return bucket[0].Key() == key ? 0 : -1;
    }
    return SearchBucket(bucket, key);
}

template <class K, class V>
V& HashTable<K, V>::operator[](const K& key) {
    Array<Pair>& bucket = buckets_[BucketIndex(key)];
    const int32_t index = FindInBucket(bucket, key);
    if (index == -1) {
        Error("HashTable::operator[]: key not found!");
    }
    return bucket[index].Value();
}

template <class K, class V>
const V& HashTable<K, V>::operator[](const K& key) const {
    const Array<Pair>& bucket = buckets_[BucketIndex(key)];
    const int32_t index = FindInBucket(bucket, key);
    if (index == -1) {
        Error("HashTable::operator[]: key not found!");
    }
    return bucket[index].Value();
}

template <class K, class V>
void HashTable<K, V>::Erase(const K& key) {
    Array<Pair>& bucket = buckets_[BucketIndex(key)];
    const int32_t index = FindInBucket(bucket, key);
    if (index == -1) {
        Error("HashTable::Erase: key not found!");
    }
    bucket.EraseIndex(index);
    count_--;
}

template <class K, class V>
void HashTable<K, V>::Clear() {
    for (Array<Pair>& bucket : buckets_) {
        bucket.Clear();
    }
    count_ = 0;
}
