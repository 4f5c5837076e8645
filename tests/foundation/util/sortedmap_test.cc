/*
 * Tests KeyValuePair, which compares by key alone, and SortedMap, which keeps pairs in ascending
 * key order and finds keys by a binary probe. Add inserts each pair in place and keeps equal keys
 * in insertion order. In bulk mode, pairs are appended unsorted and sorted once at EndBulkInsert.
 * Further tests cover deep copies, the fatal lookup of an absent key, and Reserve keeping its
 * capacity and the order.
 */
#include "foundation/util/keyvaluepair.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
template <class K, class V>
std::vector<K> Keys(const SortedMap<K, V>& m) {
    // Reads the keys by index, which gives the stored order; during a bulk insert that is the
    // order of the Add calls.
    std::vector<K> keys;
    for (int i = 0; i < m.Size(); i++) {
        keys.push_back(m.KeyAtIndex(i));
    }
    return keys;
}
} // namespace

TEST(KeyValuePairTest, ComparesByKeyOnly) {
    KeyValuePair<String, int> a("alpha", 1);
    KeyValuePair<String, int> a2("alpha", 2);
    KeyValuePair<String, int> b("beta", 0);
    EXPECT_TRUE(a == a2);
    EXPECT_FALSE(a != a2);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(a < a2);
    EXPECT_FALSE(a > a2);

    KeyValuePair<String, int> keyOnly("k");
    EXPECT_EQ(keyOnly.Value(), 0);
    // Assignment copies both key and value; changing keyOnly's value afterwards leaves b as it
    // was.
    keyOnly = b;
    EXPECT_EQ(keyOnly.Key(), "beta");
    keyOnly.Value() = 7;
    EXPECT_EQ(keyOnly.Value(), 7);
    EXPECT_EQ(b.Value(), 0);
}

TEST(SortedMapTest, AddKeepsKeysAscendingAndEqualKeysInOrder) {
    SortedMap<int, String> m;
    EXPECT_EQ(m.FindIndex(1), -1);
    EXPECT_FALSE(m.Contains(1));

    m.Add(3, "three");
    m.Add(1, "one");
    m.Add(2, "two");
    EXPECT_EQ(Keys(m), (std::vector<int>{1, 2, 3}));
    m.Add(2, "second two");
    EXPECT_EQ(Keys(m), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(m.ValueAtIndex(1), "two");
    EXPECT_EQ(m.ValueAtIndex(2), "second two");

    // With equal keys the search answers the index the binary probe reaches first.
    EXPECT_EQ(m.FindIndex(2), 1);
    EXPECT_EQ(m.FindIndex(3), 3);
    EXPECT_EQ(m.FindIndex(4), -1);
    EXPECT_TRUE(m.Contains(1));
    EXPECT_EQ(m[3], "three");
    m[3] = "drei";
    EXPECT_EQ(m.ValueAtIndex(3), "drei");
    const SortedMap<int, String>& cm = m;
    EXPECT_EQ(cm[1], "one");

    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_FALSE(m.Contains(1));
    m.Add(5, "five");
    EXPECT_EQ(m[5], "five");
}

TEST(SortedMapTest, BulkInsertSortsOnceAtTheEnd) {
    SortedMap<String, int> m;
    m.BeginBulkInsert();
    EXPECT_TRUE(m.IsInBulkInsert());
    m.Add("c", 3);
    m.Add("a", 1);
    m.Add("b", 2);
    // Until EndBulkInsert the keys stay in the order they were added.
    EXPECT_EQ(Keys(m), (std::vector<String>{"c", "a", "b"}));
    m.EndBulkInsert();
    EXPECT_FALSE(m.IsInBulkInsert());
    EXPECT_EQ(Keys(m), (std::vector<String>{"a", "b", "c"}));
    EXPECT_EQ(m["b"], 2);

    // Many pairs: every key is found after the one sort.
    SortedMap<int, int> big;
    big.BeginBulkInsert();
    for (int i = 0; i < 1000; i++) {
        // 7919 and 1000 share no factor, so i * 7919 % 1000 hits each key from 0 to 999 exactly
        // once, and after sorting the key k sits at index k.
        const int key = (i * 7919) % 1000;
        big.Add(key, key * 2);
    }
    big.EndBulkInsert();
    for (int key = 0; key < 1000; key++) {
        ASSERT_EQ(big.FindIndex(key), key);
        EXPECT_EQ(big[key], key * 2);
    }
}

TEST(SortedMapTest, CopyIsDeep) {
    SortedMap<String, String> m;
    m.Add("key", "a text long enough for the heap");
    SortedMap<String, String> copy(m);
    copy["key"] = "changed";
    EXPECT_EQ(m["key"], "a text long enough for the heap");
    m = copy;
    EXPECT_EQ(m["key"], "changed");
}

TEST(SortedMapDeathTest, LookupOfAnAbsentKeyIsFatal) {
    SortedMap<int, int> m;
    m.Add(1, 10);
    // Indexing with an absent key stops the process with the map's message instead of adding a
    // pair.
    EXPECT_DEATH(m[2] = 0, "SortedMap::operator\\[\\]: key not found!");
}

TEST(SortedMapTest, ReserveKeepsTheRoomAndTheOrder) {
    SortedMap<int32_t, String> map;
    map.Reserve(1000);
    EXPECT_EQ(map.Capacity(), 1000);
    // Descending keys: every add inserts at the front of the reserved table.
    for (int32_t key = 999; key >= 0; key--) map.Add(key, String("a value long enough for the heap"));
    // Capacity is still 1000 after 1000 front insertions, so the pairs shifted within the reserved
    // room and no growth took place.
    EXPECT_EQ(map.Capacity(), 1000);
    ASSERT_EQ(map.Size(), 1000);
    for (int32_t i = 0; i < 1000; i++) ASSERT_EQ(map.KeyAtIndex(i), i);
    EXPECT_EQ(map[500], String("a value long enough for the heap"));
}
