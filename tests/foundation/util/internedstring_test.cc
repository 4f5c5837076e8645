/*
 * Tests string interning: equal texts map to one shared pointer, held in a per-thread InternTable
 * and in a process-wide GlobalInternTable whose characters sit in chunked storage. The fixture
 * makes sure both tables exist before any test runs. The tests cover pointer identity across
 * threads, sort order in both tables, concurrent interning, chunk growth with old pointers still
 * readable, and the fatal stop when the global table is gone. The StringBuffer tests check its
 * chunk rule directly at the edges.
 */
#include "foundation/util/internedstring.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/util/globalinterntable.h"
#include "foundation/util/interntable.h"
#include "foundation/util/stringbuffer.h"

namespace {

// The process set-up creates the global table and the main thread's table; a test
// process that has not run it gets them here, for the rest of the process.
class InternedStringTest : public ::testing::Test {
protected:
    // The results of new are not stored: the tests reach both tables only through Instance().
    static void SetUpTestSuite() {
        if (!GlobalInternTable::HasInstance()) new GlobalInternTable;
        if (!InternTable::HasInstance()) new InternTable;
    }

    // Compares pointers, not texts, so it finds the slot that holds exactly this interned pointer;
    // -1 when absent. The index shows the table's sort order.
    static int32_t LocalIndexOf(const char* interned) {
        InternTable* table = InternTable::Instance();
        for (int32_t i = 0; i < table->Size(); i++) {
            if (table->At(i) == interned) return i;
        }
        return -1;
    }
    static int32_t GlobalIndexOf(const char* interned) {
        // The global table exposes its strings through DebugInfo, so the index is taken from that
        // list.
        GlobalInternTable::DebugInfo info = GlobalInternTable::Instance()->GetDebugInfo();
        for (int32_t i = 0; i < info.strings.Size(); i++) {
            if (info.strings[i] == interned) return i;
        }
        return -1;
    }
};

TEST_F(InternedStringTest, EqualTextsShareOnePointer) {
    std::string a = "shaderVariable";
    std::string b = "shaderVariable";
    InternedString x(a.c_str());
    InternedString y(b.c_str());
    EXPECT_EQ(x.Value(), y.Value());
    // The pointer differs from the caller's buffer, so the text was copied into interned storage.
    EXPECT_NE(x.Value(), a.c_str());
    EXPECT_TRUE(x == y);
    EXPECT_FALSE(x != y);
    EXPECT_TRUE(x == "shaderVariable");
    EXPECT_TRUE("shaderVariable" == x);
    EXPECT_FALSE(x == "shaderVariablE");

    InternedString z("otherVariable");
    EXPECT_TRUE(x != z);
    // For distinct texts exactly one of the two orders holds, and > mirrors <.
    EXPECT_NE(x < z, z < x);
    EXPECT_EQ(x > z, z < x);
}

TEST_F(InternedStringTest, NullStringEqualsNoText) {
    InternedString none;
    EXPECT_FALSE(none.IsValid());
    // A null InternedString equals no text at all, not even ""; only a constructed empty text
    // does.
    EXPECT_FALSE(none == "");
    EXPECT_FALSE("" == none);
    EXPECT_FALSE(none == "x");
    InternedString empty("");
    EXPECT_TRUE(empty.IsValid());
    EXPECT_TRUE(empty == "");
    EXPECT_TRUE(none != empty);
}

TEST_F(InternedStringTest, TwoThreadsGetTheSamePointerAndTheSecondCachesIt) {
    const char* mainPointer = nullptr;
    const char* workerPointer = nullptr;
    bool workerFoundLocallyAfterwards = false;
    InternedString onMain("textures/ui/button.dds");
    mainPointer = onMain.Value();
    std::thread worker([&] {
        // Built on the worker, this table starts empty, so the main thread's text is not in it,
        // and the matching pointers checked below must come through the global table.
        InternTable table;  // what an engine thread has from its start
        EXPECT_EQ(table.Find("textures/ui/button.dds"), nullptr);
        InternedString s("textures/ui/button.dds");
        workerPointer = s.Value();
        // After interning, the worker's own table returns the same pointer, so later lookups on
        // this thread find it locally.
        workerFoundLocallyAfterwards = table.Find("textures/ui/button.dds") == s.Value();
    });
    worker.join();
    EXPECT_EQ(mainPointer, workerPointer);
    EXPECT_TRUE(workerFoundLocallyAfterwards);
}

TEST_F(InternedStringTest, PrefixSortsFirstInBothTables) {
    InternedString longer("entry/abc");
    InternedString prefix("entry/ab");
    EXPECT_NE(longer.Value(), prefix.Value());
    // "entry/ab" is a prefix of "entry/abc" and must sort before it in both tables.
    EXPECT_LT(LocalIndexOf(prefix.Value()), LocalIndexOf(longer.Value()));
    EXPECT_LT(GlobalIndexOf(prefix.Value()), GlobalIndexOf(longer.Value()));
    // Bytes order as unsigned values: a high byte sorts after every ASCII text.
    InternedString high("entry/\xe9");
    EXPECT_GT(LocalIndexOf(high.Value()), LocalIndexOf(longer.Value()));
    EXPECT_GT(GlobalIndexOf(high.Value()), GlobalIndexOf(longer.Value()));
}

TEST_F(InternedStringTest, ConcurrentInterningOfNewTextsAgrees) {
    constexpr int count = 300;
    const char* seen[2][count] = {};
    auto work = [&](int slot) {
        // Each thread has its own local table, and both intern the same 300 new texts into the
        // global table at once; every text must come out as one pointer on both threads.
        InternTable table;
        for (int i = 0; i < count; i++) {
            std::string text = "concurrent/" + std::to_string(i);
            seen[slot][i] = InternedString(text.c_str()).Value();
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    for (int i = 0; i < count; i++) EXPECT_EQ(seen[0][i], seen[1][i]) << i;
}

TEST_F(InternedStringTest, ManyTextsSpillIntoANewChunkAndOldPointersStayValid) {
    GlobalInternTable::DebugInfo before = GlobalInternTable::Instance()->GetDebugInfo();
    EXPECT_TRUE(before.valid);
    EXPECT_EQ(before.chunkSize, 32768);
    std::string first(1000, 'q');
    InternedString firstInterned(first.c_str());
    // The first text takes 1001 bytes, and each of these 40 takes at least 1002, about 41 KB in
    // all, which is more than one 32768-byte chunk, so at least one new chunk is needed.
    for (int i = 0; i < 40; i++) {
        std::string text = std::string(1000, 'r') + std::to_string(i);
        InternedString(text.c_str());
    }
    GlobalInternTable::DebugInfo after = GlobalInternTable::Instance()->GetDebugInfo();
    EXPECT_GT(after.numChunks, before.numChunks);
    // The allocated size is chunk size times chunk count, so every chunk here has the same size.
    EXPECT_EQ(after.allocSize, after.chunkSize * after.numChunks);
    // Each of the 41 texts takes at least 1000 characters plus its terminating zero.
    EXPECT_GE(after.usedSize, before.usedSize + 41 * 1001);
    // The first text, interned before the new chunks were added, must still read back intact.
    EXPECT_EQ(std::string(firstInterned.Value()), first);
}

TEST_F(InternedStringTest, InterningWithoutTheGlobalTableIsFatal) {
    EXPECT_DEATH(
        {
            delete GlobalInternTable::Instance();
            InternedString("late");
        },
        "global != nullptr");
}

// StringBuffer on its own, with the chunk rule at its edges.
TEST(StringBufferTest, TextReachingTheLastByteStartsANewChunk) {
    // One case: the chunk size passed to Setup, two text lengths, and the chunk count expected
    // after both are added.
    struct Case {
        int32_t chunkSize;
        int32_t firstLength;   // characters
        int32_t secondLength;  // characters
        int32_t chunksAfter;
    };
    const Case cases[] = {
        {16, 5, 8, 1},    // 6 + 9 bytes = 15: ends before the last byte
        {16, 5, 9, 2},    // 6 + 10 bytes = 16: would end on the last byte
        {16, 15, 0, 3},   // 16 bytes: a chunk of its own, filled exactly, then another
        {16, 0, 0, 1},    // empty texts take one byte each
    };
    // Each case uses a fresh buffer. A text needs its length plus one byte. In {16,15,0,3} the
    // 16-byte text would end on the last byte of the current chunk, so it gets a second chunk of
    // its own, and the empty text then needs a third.
    for (const Case& c : cases) {
        StringBuffer buffer;
        buffer.Setup(c.chunkSize);
        std::string first(static_cast<size_t>(c.firstLength), 'a');
        std::string second(static_cast<size_t>(c.secondLength), 'b');
        const char* p1 = buffer.AddString(first.c_str());
        const char* p2 = buffer.AddString(second.c_str());
        EXPECT_EQ(buffer.GetNumChunks(), c.chunksAfter) << c.firstLength << "/" << c.secondLength;
        EXPECT_EQ(std::string(p1), first);
        EXPECT_EQ(std::string(p2), second);
    }
}

TEST(StringBufferTest, FullChunkSizedTextFillsItsOwnChunk) {
    StringBuffer buffer;
    buffer.Setup(32768);
    std::string big(32767, 'x');
    const char* p = buffer.AddString(big.c_str());
    // 32767 characters plus the terminator are 32768 bytes, a whole chunk, so the text goes to a
    // second chunk and "y" then needs a third.
    EXPECT_EQ(buffer.GetNumChunks(), 2);
    EXPECT_EQ(std::string(p), big);
    const char* next = buffer.AddString("y");
    EXPECT_EQ(buffer.GetNumChunks(), 3);
    EXPECT_STREQ(next, "y");
}

TEST(StringBufferTest, OversizedTextGetsABlockOfItsOwn) {
    StringBuffer buffer;
    // With 64-byte chunks, the 1000-character text cannot fit any chunk.
    buffer.Setup(64);
    const char* a = buffer.AddString("before");
    std::string huge(1000, 'h');
    const char* h = buffer.AddString(huge.c_str());
    const char* b = buffer.AddString("after");
    EXPECT_EQ(std::string(h), huge);
    EXPECT_EQ(b, a + 7);  // the current chunk goes on where it was
    // The count is 2: the first chunk and the separate block for the huge text.
    EXPECT_EQ(buffer.GetNumChunks(), 2);
}

TEST(StringBufferTest, DiscardFreesEverything) {
    StringBuffer buffer;
    EXPECT_FALSE(buffer.IsValid());
    buffer.Setup(32);
    EXPECT_TRUE(buffer.IsValid());
    for (int i = 0; i < 10; i++) buffer.AddString("0123456789");
    // Discard returns the buffer to its state before Setup: not valid, no chunks and a chunk size
    // of 0.
    buffer.Discard();
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_EQ(buffer.GetNumChunks(), 0);
    EXPECT_EQ(buffer.GetChunkSize(), 0);
}

}  // namespace
