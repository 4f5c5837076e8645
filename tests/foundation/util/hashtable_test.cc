/*
 * Tests a hash table that picks a bucket from the key's HashCode modulo the bucket count and keeps
 * each bucket's pairs in ascending key order. The tests cover adding, finding, overwriting and
 * erasing pairs, and the per-bucket invariant. They also check that a bucket holding one pair
 * still compares keys, that an empty table answers without hashing, that Clear keeps bucket
 * storage, and that copies are deep. CountedKey counts its hash and equality calls so a test can
 * assert how much work a lookup does.
 */
#include "foundation/util/hashtable.h"
#include "foundation/util/string.h"

#include <gtest/gtest.h>

namespace {

// A key whose hashing and equality tests are counted.
struct CountedKey {
    // Both counters are shared by every CountedKey; tests reset them just before the call they
    // measure.
    static int hashes;
    static int equalities;
    int id = 0;
    int32_t HashCode() const {
        hashes++;
        // The id is its own hash, so with 64 buckets the key 5 lands in bucket 5.
        return id;
    }
    bool operator==(const CountedKey& o) const {
        equalities++;
        return id == o.id;
    }
    bool operator<(const CountedKey& o) const { return id < o.id; }
    bool operator>(const CountedKey& o) const { return id > o.id; }
};
int CountedKey::hashes = 0;
int CountedKey::equalities = 0;

// Two different names whose hashes fall into the same of 64 buckets.
void CollidingNames(String& a, String& b) {
    a = "name0";
    // Tries name1, name2 and so on until one leaves the same remainder modulo 64 as name0; the
    // loop stops only at such a match.
    const int32_t bucket = a.HashCode() % 64;
    for (int i = 1;; i++) {
        b.Format("name%d", i);
        if (b.HashCode() % 64 == bucket) {
            return;
        }
    }
}

} // namespace

TEST(HashTableTest, AddContainsLookupAndErase) {
    HashTable<String, int> t;
    EXPECT_EQ(t.BucketCount(), 128);
    EXPECT_EQ(t.Size(), 0);
    for (int i = 0; i < 1000; i++) {
        t.Add(String::FromInt(i), i);
    }
    EXPECT_EQ(t.Size(), 1000);
    for (int i = 0; i < 1000; i++) {
        const String key = String::FromInt(i);
        ASSERT_TRUE(t.Contains(key));
        EXPECT_EQ(t[key], i);
    }
    EXPECT_FALSE(t.Contains("1000"));
    // operator[] returns a reference, so assigning through it replaces the stored 7 in place.
    t["7"] = 70;
    EXPECT_EQ(t["7"], 70);
    ASSERT_NE(t.Find("7"), nullptr);
    EXPECT_EQ(*t.Find("7"), 70);
    EXPECT_EQ(t.Find("1000"), nullptr);

    // Each bucket holds the keys that hash to it, in ascending order.
    for (int b = 0; b < t.BucketCount(); b++) {
        const auto& bucket = t.Bucket(b);
        for (int i = 0; i < bucket.Size(); i++) {
            EXPECT_EQ(bucket[i].Key().HashCode() % 128, b);
            if (i > 0) {
                // Strict less-than between neighbours also shows that no key is stored twice in a
                // bucket.
                EXPECT_TRUE(bucket[i - 1].Key() < bucket[i].Key());
            }
        }
    }

    // Erasing every even key leaves the 500 odd ones, which the loop below checks with both
    // Contains and Find.
    for (int i = 0; i < 1000; i += 2) {
        t.Erase(String::FromInt(i));
    }
    EXPECT_EQ(t.Size(), 500);
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(t.Contains(String::FromInt(i)), i % 2 == 1) << i;
        EXPECT_EQ(t.Find(String::FromInt(i)) != nullptr, i % 2 == 1) << i;
    }
}

TEST(HashTableTest, OnePairBucketAnswersOnlyItsOwnKey) {
    String stored;
    String other;
    CollidingNames(stored, other);
    // With 64 buckets the two names share a bucket, so a lookup of other reaches the bucket that
    // holds only stored.
    HashTable<String, int> t(64);
    t.Add(stored, 42);
    EXPECT_TRUE(t.Contains(stored));
    EXPECT_FALSE(t.Contains(other));
    EXPECT_EQ(t[stored], 42);

    // The one-pair fast path costs a single key comparison, no search.
    HashTable<CountedKey, int> counted(64);
    counted.Add(CountedKey{5}, 50);
    // Reset after Add, so only the lookup's own comparisons are counted.
    CountedKey::equalities = 0;
    EXPECT_EQ(counted[CountedKey{5}], 50);
    EXPECT_EQ(CountedKey::equalities, 1);
}

TEST(HashTableDeathTest, AbsentKeyIsNeverAnsweredWithAnotherKeysValue) {
    String stored;
    String other;
    CollidingNames(stored, other);
    HashTable<String, int> t(64);
    t.Add(stored, 42);
    // Each call must stop the process with the table's message instead of returning some value:
    // first for a key in the one-pair bucket, then for a key meant for a bucket with no pairs.
    EXPECT_DEATH(t[other], "HashTable::operator\\[\\]: key not found!");
    EXPECT_DEATH(t["absent from an empty bucket"], "HashTable::operator\\[\\]: key not found!");
    EXPECT_DEATH(t.Erase(other), "HashTable::Erase: key not found!");
}

TEST(HashTableTest, EmptyTableAnswersWithoutHashing) {
    HashTable<CountedKey, int> t;
    // Reset so the count covers only the lookups on the empty table; once a pair is added, the
    // count must rise, showing that lookups then hash.
    CountedKey::hashes = 0;
    EXPECT_FALSE(t.Contains(CountedKey{1}));
    EXPECT_EQ(t.Find(CountedKey{1}), nullptr);
    EXPECT_EQ(CountedKey::hashes, 0);
    t.Add(CountedKey{1}, 1);
    EXPECT_TRUE(t.Contains(CountedKey{1}));
    EXPECT_GT(CountedKey::hashes, 0);
}

TEST(HashTableTest, ClearKeepsBucketCapacities) {
    HashTable<int, String> t(4);
    // Forty keys over 4 buckets; the test expects an even split of 10 pairs per bucket.
    for (int i = 0; i < 40; i++) {
        t.Add(i, "a text long enough for the heap");
    }
    // Capacities are recorded before Clear and compared afterwards, so Clear must empty the
    // buckets without releasing their storage.
    int capacities[4];
    for (int b = 0; b < 4; b++) {
        EXPECT_EQ(t.Bucket(b).Size(), 10);
        capacities[b] = t.Bucket(b).Capacity();
    }
    t.Clear();
    EXPECT_EQ(t.Size(), 0);
    for (int b = 0; b < 4; b++) {
        EXPECT_EQ(t.Bucket(b).Size(), 0);
        EXPECT_EQ(t.Bucket(b).Capacity(), capacities[b]);
    }
    EXPECT_FALSE(t.Contains(3));
}

TEST(HashTableTest, CopiesAreDeep) {
    HashTable<String, String> t(16);
    t.Add("a", "first");
    t.Add("b", "second");
    HashTable<String, String> copy(t);
    copy["a"] = "changed";
    EXPECT_EQ(t["a"], "first");

    HashTable<String, String> assigned;
    // Assignment takes over the source's bucket count of 16, not the 128 the target started with.
    assigned = copy;
    EXPECT_EQ(assigned.BucketCount(), 16);
    EXPECT_EQ(assigned.Size(), 2);
    EXPECT_EQ(assigned["a"], "changed");
    const HashTable<String, String>& self = assigned;
    // Self-assignment through a const reference must keep every pair.
    assigned = self;
    EXPECT_EQ(assigned["b"], "second");
}

TEST(HashTableTest, IntegerAndPointerKeys) {
    HashTable<int, int> numbers(8);
    // Keys run from -20 to 19, so negative keys must map to a valid bucket as well.
    for (int i = -20; i < 20; i++) {
        numbers.Add(i, i * i);
    }
    for (int i = -20; i < 20; i++) {
        EXPECT_EQ(numbers[i], i * i);
    }
    EXPECT_FALSE(numbers.Contains(20));

    int objects[3];
    // The keys are the addresses of the three array elements; nullptr was never added, so Contains
    // must answer false.
    HashTable<const int*, int> pointers;
    for (int i = 0; i < 3; i++) {
        pointers.Add(&objects[i], i);
    }
    EXPECT_EQ(pointers[&objects[2]], 2);
    EXPECT_FALSE(pointers.Contains(nullptr));
}
