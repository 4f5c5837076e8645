/*
 * Checks the Array container through tables of worked cases. These cover the capacity growth rule,
 * sorted insertion after runs of equal elements, and a binary search whose answer on equal runs
 * follows a fixed probe order. They also cover erase, insert, copy, move and assignment. Counting
 * elements and long-string elements expose slot handling: outside reserved room, every slot up to
 * the capacity holds a built element. Vacated slots are reset to an empty element, and reserved
 * slots stay raw until written.
 */
#include "foundation/util/array.h"
#include "foundation/util/string.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Builds the array by repeated Append, so it takes the default growth path rather than a preset
// capacity.
Array<int> Make(std::initializer_list<int> values) {
    Array<int> a;
    for (int v : values) {
        a.Append(v);
    }
    return a;
}

std::vector<int> Items(const Array<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// An element that counts its live instances, so leaked or doubly destroyed slots show.
struct Tracked {
    // Number of Tracked objects alive; tests zero it before use and compare it against the array's
    // capacity.
    static int live;
    int value = 0;
    Tracked() { live++; }
    Tracked(int v) : value(v) { live++; }
    Tracked(const Tracked& o) : value(o.value) { live++; }
    Tracked& operator=(const Tracked& o) = default;
    ~Tracked() { live--; }
    bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::live = 0;

// Long enough to live on the String Data Heap.
String Long(const char* tag) {
    String s("a text long enough for the heap: ");
    s.Append(tag);
    return s;
}

} // namespace

TEST(ArrayTest, GrowthFollowsTheGrowStepRule) {
    Array<int> a;
    EXPECT_EQ(a.Capacity(), 0);
    // Each row gives the total appends done so far and the capacity expected then. The first
    // append gives 8 slots, then growth adds half the capacity: 8 to 12, 12 to 18, 18 to 27.
    const struct { int appends; int capacity; } table[] = {{1, 8}, {8, 8}, {9, 12}, {12, 12}, {13, 18}, {19, 27}};
    int done = 0;
    for (const auto& row : table) {
        while (done < row.appends) {
            a.Append(done++);
        }
        EXPECT_EQ(a.Capacity(), row.capacity) << "after " << row.appends << " appends";
    }
    for (int i = 0; i < a.Size(); i++) {
        EXPECT_EQ(a[i], i);
    }

    // Constructed with capacity 1 and grow step 8; the test pins the capacity after the first
    // growth at 17.
    Array<int> one(1, 8);
    one.Append(1);
    EXPECT_EQ(one.Capacity(), 1);
    one.Append(2);
    EXPECT_EQ(one.Capacity(), 17);

    // A zero grow step is stored as 16; from capacity 2, the pinned capacity after growth is 3.
    Array<int> two(2, 0);
    EXPECT_EQ(two.GrowStep(), 16);
    two.Append(1);
    two.Append(2);
    two.Append(3);
    EXPECT_EQ(two.Capacity(), 3);

    Array<int> empty(0, 0);
    empty.Append(1);
    EXPECT_EQ(empty.Capacity(), 16);
}

TEST(ArrayTest, LargeGrowthIsCappedAt65536Slots) {
    // Growth adds half the capacity, capped at 65536 slots. 131072 grows by its half, 65536, to
    // 196608. 200000 would grow by 100000 but is capped at 65536, reaching 265536.
    const struct { int from; int to; } table[] = {{131072, 196608}, {200000, 265536}};
    for (const auto& row : table) {
        Array<char> a(row.from, 8);
        for (int i = 0; i < row.from; i++) {
            a.Append('x');
        }
        a.Append('y');
        EXPECT_EQ(a.Capacity(), row.to);
        EXPECT_EQ(a.Back(), 'y');
        // Checks that the old elements survived the move into the larger block.
        EXPECT_EQ(a[row.from - 1], 'x');
    }
}

TEST(ArrayTest, InsertSortedPlacesAfterEqualRun) {
    const struct {
        std::initializer_list<int> before;
        int value;
        int index;
        std::vector<int> after;
    } table[] = {
        {{1, 5, 5, 9}, 5, 3, {1, 5, 5, 5, 9}},
        {{}, 4, 0, {4}},
        {{1, 2}, 0, 0, {0, 1, 2}},
        {{1, 2}, 3, 2, {1, 2, 3}},
        {{1, 2}, 2, 2, {1, 2, 2}},
        {{1, 2}, 1, 1, {1, 1, 2}},
        {{7}, 7, 1, {7, 7}},
        {{1, 3, 5, 7, 9, 11}, 6, 3, {1, 3, 5, 6, 7, 9, 11}},
        {{1, 3, 5, 7, 9, 11}, 12, 6, {1, 3, 5, 7, 9, 11, 12}},
        {{2, 2, 2, 2, 2}, 2, 5, {2, 2, 2, 2, 2, 2}},
        {{1, 2, 2, 2, 3}, 2, 4, {1, 2, 2, 2, 2, 3}},
    };
    for (const auto& row : table) {
        Array<int> a = Make(row.before);
        // InsertSorted returns the index where the value went, and an equal value goes after the
        // whole run of equals. For example, 5 into {1, 5, 5, 9} lands at 3.
        EXPECT_EQ(a.InsertSorted(row.value), row.index);
        EXPECT_EQ(Items(a), row.after);
    }
}

TEST(ArrayTest, InsertSortedKeepsInsertionOrderOfEqualKeys) {
    struct Item {
        int key = 0;
        int tag = 0;
        bool operator==(const Item& o) const { return key == o.key; }
        bool operator<(const Item& o) const { return key < o.key; }
        bool operator>(const Item& o) const { return key > o.key; }
    };
    Array<Item> a;
    const int keys[] = {3, 1, 3, 2, 3, 1, 3};
    int tag = 0;
    for (int k : keys) {
        // Tags record arrival order. Equal keys go after existing equals, so each key's tags stay
        // ascending; key 3 holds tags 0, 2, 4, 6.
        a.InsertSorted(Item{k, tag++});
    }
    const int expectKeys[] = {1, 1, 2, 3, 3, 3, 3};
    const int expectTags[] = {1, 5, 3, 0, 2, 4, 6};
    ASSERT_EQ(a.Size(), 7);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(a[i].key, expectKeys[i]);
        EXPECT_EQ(a[i].tag, expectTags[i]);
    }
}

namespace {
// `<` answers true once, then false: an ordering no sorted insertion can honour.
struct Fickle {
    static int lessCalls;
    int v = 0;
    bool operator==(const Fickle&) const { return false; }
    bool operator<(const Fickle&) const { return lessCalls++ == 0; }
    bool operator>(const Fickle&) const { return false; }
};
int Fickle::lessCalls = 0;
} // namespace

TEST(ArrayDeathTest, InsertSortedWithInconsistentOrderIsFatal) {
    // The value 0 compares less once, and every later comparison contradicts that. InsertSorted
    // therefore reaches its failure branch and aborts the process with the matched message.
    EXPECT_DEATH(
        {
            Array<Fickle> a;
            a.Append(Fickle{1});
            a.Append(Fickle{2});
            Fickle::lessCalls = 0;
            a.InsertSorted(Fickle{0});
        },
        "Array::InsertSorted: Can't happen!");
}

TEST(ArrayTest, BinarySearchFollowsTheProbeSequence) {
    const struct {
        std::initializer_list<int> items;
        int key;
        int index;
    } table[] = {
        {{1, 3, 5, 7, 9}, 7, 3},  {{1, 3, 5, 7, 9}, 4, -1}, {{}, 1, -1},
        {{1, 3, 5, 7, 9}, 1, 0},  {{1, 3, 5, 7, 9}, 9, 4},  {{1, 3, 5, 7, 9}, 10, -1},
        {{1, 3, 5, 7, 9}, 0, -1}, {{1, 3, 5, 7}, 3, 1},     {{1, 3, 5, 7}, 7, 3},
        {{1, 3, 5, 7}, 1, 0},     {{4}, 4, 0},              {{4}, 5, -1},
        // Equal runs: the first element this probe order reaches, not the first of the run.
        {{2, 2, 2, 2}, 2, 1},     {{2, 2, 2, 2, 2}, 2, 2},  {{1, 2, 2}, 2, 1},
    };
    for (const auto& row : table) {
        Array<int> a = Make(row.items);
        // On equal runs the first probe decides. For sizes 3, 4 and 5 it lands at 1, 1 and 2,
        // which are the indices those rows expect.
        EXPECT_EQ(a.BinarySearchIndex(row.key), row.index) << "key " << row.key;
    }
    // Every element of arrays of every size up to 40 is found, every gap is not.
    for (int n = 1; n <= 40; n++) {
        Array<int> a;
        for (int i = 0; i < n; i++) {
            a.Append(i * 2);
        }
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(a.BinarySearchIndex(i * 2), i);
            EXPECT_EQ(a.BinarySearchIndex(i * 2 + 1), -1);
        }
        EXPECT_EQ(a.BinarySearchIndex(-1), -1);
    }
}

TEST(ArrayTest, BinarySearchAgreesWithTheProbeRuleOnEqualRuns) {
    // The search answers unique keys by a faster route; every array with runs of
    // equal elements must still give the index the probe rule reaches first.
    for (int n = 0; n <= 33; n++) {
        for (int run = 1; run <= 4; run++) {
            Array<int> a;
            for (int i = 0; i < n; i++) {
                // i / run gives runs of equal values; for example, run 3 yields 0, 0, 0, 1, 1, 1,
                // and so on.
                a.Append(i / run);
            }
            for (int key = -1; key <= n / run + 1; key++) {
                // ProbeSearch over the same elements gives the reference answer. Keys -1 and one
                // past the last value cover misses at both ends.
                const int32_t expected =
                    ArrayDetail::ProbeSearch(a.begin(), a.Size(), key, ArrayDetail::Identity());
                EXPECT_EQ(a.BinarySearchIndex(key), expected) << "n " << n << " run " << run << " key " << key;
            }
        }
    }
}

TEST(ArrayTest, EraseAndClearResetSlotsAndKeepStorage) {
    Array<String> a;
    a.Append(Long("a"));
    a.Append(Long("b"));
    a.Append(Long("c"));
    a.EraseIndex(1);
    ASSERT_EQ(a.Size(), 2);
    // Erasing keeps the 8-slot block from the first append.
    EXPECT_EQ(a.Capacity(), 8);
    EXPECT_EQ(a[0], Long("a"));
    EXPECT_EQ(a[1], Long("c"));
    // The vacated slot is back in its empty state, its heap text released.
    EXPECT_TRUE(a[2].IsEmpty());
    // A HeapBufferSize of zero shows the reset slot gave back its heap text instead of keeping a
    // copy of the element moved out of it.
    EXPECT_EQ(a[2].HeapBufferSize(), 0);

    a.EraseIndex(1);
    EXPECT_EQ(a.Size(), 1);
    EXPECT_TRUE(a[1].IsEmpty());

    a.Append(Long("d"));
    a.Append(Long("e"));
    String* erased = a.Find(Long("a"));
    ASSERT_NE(erased, nullptr);
    // Erase takes a pointer into the array; here it is the pointer Find returned for the first
    // element.
    a.Erase(erased);
    EXPECT_EQ(a.Size(), 2);
    EXPECT_EQ(a[0], Long("d"));

    a.Clear();
    EXPECT_EQ(a.Size(), 0);
    EXPECT_TRUE(a.IsEmpty());
    // Clear keeps the block and resets every slot up to the capacity, not only those that held
    // elements.
    EXPECT_EQ(a.Capacity(), 8);
    for (int i = 0; i < a.Capacity(); i++) {
        EXPECT_TRUE(a[i].IsEmpty());
        EXPECT_EQ(a[i].HeapBufferSize(), 0);
    }
}

TEST(ArrayTest, EraseIfRemovesInOnePassKeepingOrderAndResetsTheFreedSlots) {
    Array<String> a;
    for (const char* text : {"a", "b", "c", "d", "e"}) a.Append(Long(text));
    // EraseIf returns the number removed, and the survivors keep their order.
    EXPECT_EQ(a.EraseIf([](const String& s) { return s == Long("b") || s == Long("e"); }), 2);
    ASSERT_EQ(a.Size(), 3);
    EXPECT_EQ(a[0], Long("a"));
    EXPECT_EQ(a[1], Long("c"));
    EXPECT_EQ(a[2], Long("d"));
    // Slots from the new size up to the old size of 5 are reset, releasing their heap text.
    for (int i = a.Size(); i < 5; i++) EXPECT_EQ(a[i].HeapBufferSize(), 0) << i;
    EXPECT_EQ(a.EraseIf([](const String&) { return false; }), 0);
    EXPECT_EQ(a.Size(), 3);
    EXPECT_EQ(a.EraseIf([](const String&) { return true; }), 3);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(ArrayTest, InsertMovesTheTail) {
    Array<int> a = Make({1, 2, 3});
    a.Insert(0, 0);
    a.Insert(2, 9);
    // An index equal to the size appends at the end.
    a.Insert(a.Size(), 4);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 9, 2, 3, 4}));

    // Inserting into a full array grows it once.
    Array<String> s(2, 4);
    s.Append(Long("x"));
    s.Append(Long("z"));
    s.Insert(1, Long("y"));
    // Capacity 2 with grow step 4 grows once, to 3, and the order x, y, z is kept.
    EXPECT_EQ(s.Capacity(), 3);
    ASSERT_EQ(s.Size(), 3);
    EXPECT_EQ(s[0], Long("x"));
    EXPECT_EQ(s[1], Long("y"));
    EXPECT_EQ(s[2], Long("z"));
}

TEST(ArrayTest, ElementsOfTheArrayItselfCanBeAppendedAndInserted) {
    // Growth and tail moves must not invalidate the source before it is copied.
    Array<String> a;
    for (int i = 0; i < 8; i++) {
        a.Append(Long(String::FromInt(i).AsCharPtr()));
    }
    // The array is full, so the next Append must grow while a[0] is still the source.
    ASSERT_EQ(a.Capacity(), a.Size());
    a.Append(a[0]);
    EXPECT_EQ(a.Back(), Long("0"));
    // Inserting a[3] at index 0 shifts that element to index 4; the copy must read "3" at both
    // places.
    a.Insert(0, a[3]);
    EXPECT_EQ(a[0], Long("3"));
    EXPECT_EQ(a[4], Long("3"));
    // The source is the last element, which the tail move shifts one place up.
    a.Insert(2, a[a.Size() - 1]);
    EXPECT_EQ(a[2], Long("0"));
    EXPECT_EQ(a.Size(), 11);
}

TEST(ArrayTest, FindSortAndBack) {
    Array<int> a = Make({5, 3, 9, 3, 1});
    EXPECT_EQ(a.FindIndex(3), 1);
    EXPECT_EQ(a.FindIndex(4), -1);
    EXPECT_EQ(a.Find(4), nullptr);
    // Find returns a pointer to the first match, here the slot of a[2]. Back returns a reference
    // that can be written.
    EXPECT_EQ(a.Find(9), &a[2]);
    EXPECT_EQ(a.Back(), 1);
    a.Sort();
    EXPECT_EQ(Items(a), (std::vector<int>{1, 3, 3, 5, 9}));
    a.Back() = 10;
    EXPECT_EQ(a[4], 10);
}

TEST(ArrayTest, AssignmentKeepsStorageWhenLargeEnough) {
    Array<String> target;
    for (int i = 0; i < 6; i++) {
        target.Append(Long("old"));
    }
    ASSERT_EQ(target.Capacity(), 8);
    Array<String> source(3, 4);
    source.Append(Long("n0"));
    source.Append(Long("n1"));
    source.Append(Long("n2"));
    target = source;
    // Target capacity 8 holds the 3 source elements, so the block is kept, while the grow step
    // comes from the source.
    EXPECT_EQ(target.Capacity(), 8);
    EXPECT_EQ(target.Size(), 3);
    EXPECT_EQ(target.GrowStep(), 4);
    EXPECT_EQ(target[2], Long("n2"));
    for (int i = 3; i < 6; i++) {
        // Slots that held old elements past the new size are reset to empty.
        EXPECT_TRUE(target[i].IsEmpty()) << i;
    }

    // Too small: rebuilt as a copy of the source.
    Array<String> small(2, 8);
    small = target;
    // small's capacity of 2 cannot hold 3 elements, so it becomes a copy of target, capacity 8
    // included.
    EXPECT_EQ(small.Capacity(), 8);
    EXPECT_EQ(small.Size(), 3);
    EXPECT_EQ(small[1], Long("n1"));

    const Array<String>& self = small;
    // Self-assignment through a const reference must leave the contents intact.
    small = self;
    EXPECT_EQ(small.Size(), 3);
    EXPECT_EQ(small[0], Long("n0"));
}

TEST(ArrayTest, CopyTakesCapacityAndIsIndependent) {
    Array<int> a;
    for (int i = 0; i < 9; i++) {
        a.Append(i);
    }
    a.EraseIndex(8);
    a.EraseIndex(7);
    a.EraseIndex(6);
    a.EraseIndex(5);
    // Four erases leave 5 elements in the 12-slot block grown to on the ninth append.
    ASSERT_EQ(a.Capacity(), 12);
    Array<int> copy(a);
    // The copy takes the source's capacity, not its size.
    EXPECT_EQ(copy.Capacity(), 12);
    EXPECT_EQ(copy.Size(), 5);
    copy[0] = 100;
    EXPECT_EQ(a[0], 0);

    Array<int> moved(std::move(copy));
    EXPECT_EQ(moved.Size(), 5);
    EXPECT_EQ(moved[0], 100);
    // The moved-from array has no block left and can still be appended to.
    EXPECT_EQ(copy.Size(), 0);
    EXPECT_EQ(copy.Capacity(), 0);
    copy.Append(1);
    EXPECT_EQ(copy.Size(), 1);
}

TEST(ArrayTest, EverySlotIsConstructedAndDestroyedOnce) {
    Tracked::live = 0;
    {
        Array<Tracked> a;
        for (int i = 0; i < 20; i++) {
            a.Append(Tracked(i));
        }
        // Every slot up to the capacity holds a built element, so the live count equals the
        // capacity, not the size.
        EXPECT_EQ(Tracked::live, a.Capacity());
        a.Insert(3, Tracked(-1));
        a.EraseIndex(0);
        a.Clear();
        // Clear resets slots rather than destroying them, so the count still equals the capacity.
        EXPECT_EQ(Tracked::live, a.Capacity());
        Array<Tracked> b(a);
        b = a;
        Array<Tracked> c;
        c = std::move(b);
    }
    // A balanced count after copy, assignment and move shows that no slot leaked or was destroyed
    // twice.
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ArrayTest, ReserveMakesRoomOnceAndBuildsNoSpareSlots) {
    Tracked::live = 0;
    {
        Array<Tracked> a;
        for (int i = 0; i < 3; i++) {
            a.Append(Tracked(i));
        }
        // Reserve grows to exactly the requested 100 and leaves the 97 new slots unbuilt.
        a.Reserve(100);
        EXPECT_EQ(a.Capacity(), 100);
        EXPECT_EQ(Tracked::live, 3) << "the reserved slots hold no elements";
        const Tracked* block = a.begin();
        for (int i = 3; i < 100; i++) {
            a.Append(Tracked(i));
        }
        // The unchanged block address shows no reallocation within the reserved room.
        EXPECT_EQ(a.begin(), block) << "no growth step within the reserved room";
        EXPECT_EQ(Tracked::live, 100);
        a.Reserve(50);
        EXPECT_EQ(a.Capacity(), 100) << "a smaller reserve changes nothing";
        for (int i = 0; i < 100; i++) {
            ASSERT_EQ(a[i].value, i);
        }
        a.Append(Tracked(100));  // past the reserved room: the usual growth step
        // Beyond the reserve, growth adds half, from 100 to 150. All 150 slots are then built, as
        // the live count shows.
        EXPECT_EQ(a.Capacity(), 150);
        EXPECT_EQ(Tracked::live, 150);
    }
    EXPECT_EQ(Tracked::live, 0);
}

// Every operation that writes past the size must build into the raw slots of a reserved
// block and destroy only what it built (long strings: the sanitizer build sees misuse).
TEST(ArrayTest, OperationsOnAReservedBlockTreatItsRawSlotsAsUnbuilt) {
    Array<String> a;
    a.Reserve(8);
    a.Append(Long("b"));
    a.Insert(0, Long("a"));     // the last element moves into a raw slot
    a.InsertSorted(Long("c"));  // at the end
    a.Insert(1, a[2]);          // an element of the array itself
    ASSERT_EQ(a.Size(), 4);
    EXPECT_EQ(a[0], Long("a"));
    EXPECT_EQ(a[1], Long("c"));
    EXPECT_EQ(a[2], Long("b"));
    EXPECT_EQ(a[3], Long("c"));
    // Erasing index 1 resets the freed last slot, and the next Append writes into that slot.
    a.EraseIndex(1);
    a.Append(Long("d"));  // into the slot the erase reset
    EXPECT_EQ(a[3], Long("d"));

    Array<String> copy;
    copy.Reserve(16);
    copy.Append(Long("x"));
    copy = a;  // assigned into the own room, partly raw
    ASSERT_EQ(copy.Size(), 4);
    EXPECT_EQ(copy.Capacity(), 16);
    EXPECT_EQ(copy[3], Long("d"));
    Array<String> fromCopy(copy);
    EXPECT_EQ(fromCopy[0], Long("a"));
    // The move carries the reserved, partly raw block over to moved, which then reserves more and
    // appends.
    Array<String> moved(std::move(copy));
    moved.Reserve(32);
    moved.Append(Long("e"));
    EXPECT_EQ(moved[4], Long("e"));
    moved.Clear();
    moved.Append(Long("f"));
    EXPECT_EQ(moved.Size(), 1);
    EXPECT_EQ(moved[0], Long("f"));
    a = std::move(moved);
    EXPECT_EQ(a[0], Long("f"));
}
