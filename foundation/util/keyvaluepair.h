// KeyValuePair: a key with a value, ordered and compared by its key alone.
// The element type of SortedMap and of HashTable buckets.
#pragma once

#include <utility>

template <class K, class V>
class KeyValuePair {
public:
    KeyValuePair() = default;
    explicit KeyValuePair(const K& key) : key_(key), value_() {}
    KeyValuePair(const K& key, const V& value) : key_(key), value_(value) {}
    KeyValuePair(K&& key, V&& value) : key_(std::move(key)), value_(std::move(value)) {}
    /// The value built in place from `args` (no value built aside and moved in).
    template <class... Args>
    KeyValuePair(const K& key, std::in_place_t, Args&&... args) : key_(key), value_(std::forward<Args>(args)...) {}

    K& Key() { return key_; }
    const K& Key() const { return key_; }
    V& Value() { return value_; }
    const V& Value() const { return value_; }

    bool operator==(const KeyValuePair& other) const { return key_ == other.key_; }
    bool operator!=(const KeyValuePair& other) const { return key_ != other.key_; }
    bool operator<(const KeyValuePair& other) const { return key_ < other.key_; }
    bool operator>(const KeyValuePair& other) const { return key_ > other.key_; }

private:
    K key_{};
    V value_{};
};
