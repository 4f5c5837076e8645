// The mini-games' random numbers: a repeatable 15-bit sequence per thread.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "minigames/minigamerandom.h"

namespace {

std::vector<int32_t> Draw(int count) {
    std::vector<int32_t> values;
    for (int i = 0; i < count; i++) values.push_back(MiniGameRandom::Next());
    return values;
}

TEST(MiniGameRandom, EveryThreadStartsTheSameSequenceFromOneAndKeepsItsOwn) {
    // A fresh thread's first numbers: the sequence of seed 1.
    std::vector<int32_t> fresh;
    std::thread([&] { fresh = Draw(5); }).join();
    EXPECT_EQ(fresh, (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));

    MiniGameRandom::Seed(1);
    const std::vector<int32_t> first = Draw(2);
    // Another thread drawing in between leaves this thread's sequence alone.
    std::thread([] { Draw(100); }).join();
    const std::vector<int32_t> rest = Draw(3);
    EXPECT_EQ(first, (std::vector<int32_t>{41, 18467}));
    EXPECT_EQ(rest, (std::vector<int32_t>{6334, 26500, 19169}));

    MiniGameRandom::Seed(12345);
    for (int32_t value : Draw(1000)) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, MiniGameRandom::Max);
    }
}

}  // namespace
