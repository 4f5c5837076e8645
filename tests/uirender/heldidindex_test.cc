// The renderer's id index against a std::map doing the same steps: ids that share their
// first slot, erasures from the middle of a run, growth, and clearing for the next level.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "uirender/heldidindex.h"

namespace {

void ExpectSame(const HeldIdIndex& index, const std::map<int32_t, int32_t>& reference, int32_t maxId) {
    ASSERT_EQ(index.Size(), int32_t(reference.size()));
    for (int32_t id = -maxId; id <= maxId; id++) {
        const HeldIdIndex::HeldId* found = index.Find(id);
        const auto expected = reference.find(id);
        ASSERT_EQ(found != nullptr, expected != reference.end()) << "id " << id;
        if (found) {
            EXPECT_EQ(found->drawOrder, expected->second) << "id " << id;
        }
    }
}

}  // namespace

TEST(HeldIdIndex, FollowsInsertionsAndErasuresLikeAMap) {
    HeldIdIndex index;
    std::map<int32_t, int32_t> reference;
    EXPECT_EQ(index.Find(5), nullptr);
    index.Erase(5);  // nothing held: ignored
    // A small id range over many steps: long runs of neighbours, each erased from any place.
    uint32_t state = 12345;
    const int32_t maxId = 300;
    for (int step = 0; step < 20000; step++) {
        state = state * 1103515245u + 12345u;
        const int32_t id = int32_t((state >> 8) % uint32_t(2 * maxId + 1)) - maxId;
        const bool erase = ((state >> 4) & 3) == 0 && step > 5000;
        if (erase || ((state >> 6) & 1)) {
            index.Erase(id);
            reference.erase(id);
        } else {
            bool added = false;
            HeldIdIndex::HeldId& held = index.Insert(id, HeldIdIndex::HeldId{step, uint64_t(step), 1}, added);
            EXPECT_EQ(added, !reference.count(id));
            if (added) reference[id] = step;
            EXPECT_EQ(held.drawOrder, reference[id]);
        }
        if (step % 1000 == 0) ExpectSame(index, reference, maxId);
    }
    ExpectSame(index, reference, maxId);
}

TEST(HeldIdIndex, GrowsForALevelAndClearsForTheNext) {
    HeldIdIndex index;
    index.Reserve(10);
    for (int32_t id = 0; id < 30000; id++) {
        bool added = false;
        index.Insert(id * 7, HeldIdIndex::HeldId{id, uint64_t(id), 1}, added);
        ASSERT_TRUE(added);
    }
    EXPECT_EQ(index.Size(), 30000);
    EXPECT_EQ(index.Find(7 * 29999)->drawOrder, 29999);
    EXPECT_EQ(index.Find(1), nullptr);
    // The count of a second record of one id lives in the entry.
    bool added = true;
    index.Insert(14, HeldIdIndex::HeldId{0, 0, 1}, added).count++;
    EXPECT_FALSE(added);
    EXPECT_EQ(index.Find(14)->count, 2);
    index.Clear();
    EXPECT_EQ(index.Size(), 0);
    EXPECT_EQ(index.Find(14), nullptr);
    index.Insert(14, HeldIdIndex::HeldId{3, 3, 1}, added);
    EXPECT_TRUE(added);
    EXPECT_EQ(index.Find(14)->drawOrder, 3);
}

TEST(HeldIdIndex, KeepsStampsBeyondThirtyTwoBits) {
    // The stamp is split over two fields; a long session's stamps pass 2^32.
    HeldIdIndex index;
    bool added = false;
    const uint64_t late = (uint64_t(1) << 47) + (uint64_t(1) << 32) + 7;
    index.Insert(-9, HeldIdIndex::HeldId{-4, late, 1}, added);
    ASSERT_TRUE(added);
    EXPECT_EQ(index.Find(-9)->Serial(), late);
    EXPECT_EQ(index.Find(-9)->drawOrder, -4);
    index.Find(-9)->SetSerial(late + (uint64_t(1) << 33));
    EXPECT_EQ(index.Find(-9)->Serial(), late + (uint64_t(1) << 33));
    EXPECT_EQ(index.Find(-9)->count, 1);
}

TEST(HeldIdIndex, ReleaseCountsDownAndForgetsTheIdWithItsLastRecord) {
    HeldIdIndex index;
    std::map<int32_t, int32_t> reference;
    for (int32_t id = 0; id < 200; id++) {
        bool added = false;
        index.Insert(id, HeldIdIndex::HeldId{id, uint64_t(id), 1}, added);
        reference[id] = id;
    }
    bool added = true;
    index.Insert(7, HeldIdIndex::HeldId{7, 7, 1}, added).count++;  // a second record of 7
    EXPECT_FALSE(added);
    EXPECT_EQ(index.Release(7), 1);
    EXPECT_EQ(index.Release(1000), 0);  // unknown: ignored
    for (int32_t id = 0; id < 200; id += 3) {
        EXPECT_EQ(index.Release(id), 0);
        reference.erase(id);
    }
    ExpectSame(index, reference, 200);
}
