/*
 * Calls LocalGuid::Next from four threads at once, 5000 times each. All 20000 ids must be
 * distinct, keep the version 4 and RFC variant marks, and ascend in Guid order within each
 * thread's own sequence. A Guid from Generate must not match any of them.
 */
#include "foundation/util/localguid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/util/string.h"

namespace {

TEST(LocalGuidTest, IdsAreUniqueAcrossThreadsAndAscendPerThread) {
    constexpr int Threads = 4;
    constexpr int PerThread = 5000;
    std::vector<std::vector<Guid>> made(Threads);
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; t++) {
            threads.emplace_back([&made, t] {
                // Each thread writes only its own vector, so the pushes need no lock.
                for (int i = 0; i < PerThread; i++) made[size_t(t)].push_back(LocalGuid::Next());
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    std::set<std::string> seen;
    for (const std::vector<Guid>& ids : made) {
        for (size_t i = 0; i < ids.size(); i++) {
            const String text = ids[i].AsString();
            ASSERT_TRUE(seen.insert(text.AsCharPtr()).second) << text.AsCharPtr();
            // Still shaped as a version 4 UUID of the RFC variant.
            EXPECT_EQ(text.AsCharPtr()[14], '4');
            EXPECT_NE(std::strchr("89ab", text.AsCharPtr()[19]), nullptr);
            if (i > 0) {
                // Order here is Guid's operator<, which compares field by field as unsigned
                // numbers.
                EXPECT_LT(ids[i - 1], ids[i]);
            }
        }
    }
    // A random value is no local one.
    Guid random;
    random.Generate();
    EXPECT_EQ(seen.count(random.AsString().AsCharPtr()), 0u);
}

}  // namespace
