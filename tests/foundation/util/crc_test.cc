#include "foundation/util/crc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

uint32_t CrcOf(const void* data, size_t size) {
    Crc crc;
    crc.Begin();
    crc.Compute(static_cast<const unsigned char*>(data), size);
    crc.End();
    return crc.GetResult();
}

TEST(CrcTest, KnownChecksums) {
    // MSB-first, initial 0, no final XOR: not the zlib CRC-32 (which gives 0xCBF43926).
    EXPECT_EQ(CrcOf("123456789", 9), 0x89A1897Fu);
    EXPECT_EQ(CrcOf("abc", 3), 0x2C17398Cu);
    EXPECT_EQ(CrcOf("", 0), 0u);
}

TEST(CrcTest, TableEntries) {
    Crc crc;
    EXPECT_EQ(Crc::TableEntry(0), 0u);
    EXPECT_EQ(Crc::TableEntry(1), 0x04C11DB7u);
    EXPECT_EQ(Crc::TableEntry(255), 0xB1F740B4u);
}

// First use on several threads at once, in a fresh process (the "threadsafe" style runs
// this test anew in a child): the table is complete before anything uses it, so every
// thread gets the right checksum.
TEST(CrcTest, FirstUseOnManyThreadsAtOnceIsCorrect) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = Crc::TableEntry(1) == 0x04C11DB7u && Crc::TableEntry(255) == 0xB1F740B4u;
            std::atomic<bool> go{false};
            std::atomic<int> right{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; i++) {
                threads.emplace_back([&] {
                    while (!go.load()) std::this_thread::yield();
                    if (CrcOf("123456789", 9) == 0x89A1897Fu) right++;
                });
            }
            go.store(true);
            for (std::thread& t : threads) t.join();
            std::exit(ok && right.load() == 8 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CrcTest, ChunkedFeedingMatchesOneCall) {
    std::vector<unsigned char> data(200000);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    uint32_t whole = CrcOf(data.data(), data.size());

    Crc crc;
    crc.Begin();
    EXPECT_TRUE(crc.IsRunning());
    size_t pos = 0;
    const size_t chunks[] = {1, 0, 7, 65536, 3, 65536};
    for (size_t n : chunks) {
        crc.Compute(data.data() + pos, n);
        pos += n;
    }
    crc.Compute(data.data() + pos, data.size() - pos);
    crc.End();
    EXPECT_FALSE(crc.IsRunning());
    EXPECT_TRUE(crc.IsResultValid());
    EXPECT_EQ(crc.GetResult(), whole);

    // Begin starts afresh.
    crc.Begin();
    EXPECT_FALSE(crc.IsResultValid());
    crc.Compute(reinterpret_cast<const unsigned char*>("abc"), 3);
    crc.End();
    EXPECT_EQ(crc.GetResult(), 0x2C17398Cu);
}

}  // namespace
