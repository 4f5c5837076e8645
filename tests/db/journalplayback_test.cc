// Journal playback recognised by reading the files: a hot journal made by the sqlite3 tool
// (a transaction killed after its changes reached the file), played back by the tool, and
// damaged journals derived from it, each judged against what the tool itself makes of it.
// The reader keeps within a few pages of memory whatever a journal claims, never waits on a
// pipe, and tells a journal it cannot use instead of failing.
#include "db/journalplayback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/db/dbfixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

#if !defined(__SANITIZE_ADDRESS__)
#include "tests/support/malloccounter.h"
#endif

namespace {

namespace fs = std::filesystem;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// What one reading of a journal may allocate: a few small texts, never a page of the files.
constexpr int64_t AllocationBound = 4096;

uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; i++) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; i++) bytes[at + i] = char(value >> (24 - 8 * i));
}

const std::string Magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

/// A journal's layout, as its first header gives it.
struct Layout {
    size_t sector = 0;
    size_t page = 0;
    size_t record = 0;        // page number, page, checksum
    size_t firstRecord = 0;   // the first header's sector
    std::vector<size_t> headers;

    explicit Layout(const std::string& journal)
        : sector(Get32(journal, 20)), page(Get32(journal, 24)), record(page + 8), firstRecord(sector) {
        for (size_t at = 0; at + Magic.size() <= journal.size(); at += sector) {
            if (journal.compare(at, Magic.size(), Magic) == 0) headers.push_back(at);
        }
    }
    /// Offset of the record `index` of the first header.
    size_t Record(size_t index) const { return firstRecord + index * record; }
};

class JournalPlaybackTest : public ::testing::Test {
protected:
    /// A world and the copy it was as found, with the hot journal the sqlite3 tool left
    /// when it was killed inside a transaction whose changes reached the file; the world is
    /// what the tool made of the copy by playing the journal back. `pageSize`, `rows` and
    /// `blob` set the size; the transaction rewrites every `every`-th row and adds one, its
    /// journal synced (a header begun) each time `cachePages` pages are spilled.
    void MakeWorld(int pageSize, int rows, int blob, int every, int cachePages) {
        world_ = temp_.File("world.db4");
        copy_ = temp_.File("world.db4.as-found-20240101-120000");
        DbTest::Sqlite(copy_, "PRAGMA page_size=" + std::to_string(pageSize) +
                                  "; CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM "
                                  "n WHERE i<" + std::to_string(rows) + ") INSERT INTO t SELECT randomblob(" +
                                  std::to_string(blob) + ") FROM n;");
        DbTest::RunAndKill(copy_, "PRAGMA cache_size=" + std::to_string(cachePages) +
                                      "; BEGIN; UPDATE t SET x=randomblob(" + std::to_string(blob + 300) +
                                      ") WHERE rowid % " + std::to_string(every) +
                                      " = 0; INSERT INTO t VALUES (randomblob(5000));");
        copyBytes_ = ReadBytes(copy_);
        journal_ = ReadBytes(copy_ + "-journal");
        ASSERT_GT(journal_.size(), 512u) << "no hot journal";
        worldBytes_ = PlayedBySqlite(journal_);
        ASSERT_NE(worldBytes_, copyBytes_) << "the transaction's changes did not reach the file";
        WriteBytes(world_, worldBytes_);
    }

    /// What the sqlite3 tool makes of the copy with `journal` beside it, in a file of its own.
    std::string PlayedBySqlite(const std::string& journal) {
        const std::string played = temp_.File("played.db");
        WriteBytes(played, copyBytes_);
        WriteBytes(played + "-journal", journal);
        DbTest::Sqlite(played, "PRAGMA schema_version;");
        std::string bytes = ReadBytes(played);
        fs::remove(played);
        fs::remove(played + "-journal");
        return bytes;
    }

    /// The reader on the world (or `world`) and the copy, its allocations counted.
    Db::JournalPlayback Read(const std::string& world = std::string()) {
        const std::string path = world.empty() ? world_ : world;
#if defined(__SANITIZE_ADDRESS__)
        return Db::ReadJournalPlayback(path.c_str(), copy_.c_str());
#else
        // The paths are made before counting starts.
        const String worldPath(path.c_str());
        const String copyPath(copy_.c_str());
        allocatedBytes = 0;
        countAllocations = true;
        Db::JournalPlayback result = Db::ReadJournalPlayback(worldPath, copyPath);
        countAllocations = false;
        EXPECT_LE(allocatedBytes.load(), AllocationBound) << "allocated while reading";
        return result;
#endif
    }

    // In memory: the killed transaction syncs its journal at each page it spills.
    TestSupport::TempDir temp_{TestSupport::MemoryTempParent()};
    std::string world_;
    std::string copy_;
    std::string copyBytes_;
    std::string worldBytes_;
    std::string journal_;
};

// The genuine journal: the world the tool played it back into is recognised, and nothing
// else is, not even the world one byte off.
TEST_F(JournalPlaybackTest, TheWorldPlayedBackBySqliteIsRecognised) {
    MakeWorld(4096, 40, 1500, 1, 8);
    const Layout layout(journal_);
    ASSERT_GE(layout.headers.size(), 2u) << "the transaction synced its journal once at least";

    const Db::JournalPlayback genuine = Read();
    EXPECT_TRUE(genuine.holds);
    EXPECT_STREQ(genuine.unusable.AsCharPtr(), "");

    EXPECT_FALSE(Read(copy_).holds) << "the copy is not the world played back";
    std::string changed = worldBytes_;
    changed[changed.size() / 2] ^= 1;
    WriteBytes(world_, changed);
    EXPECT_FALSE(Read().holds);
    WriteBytes(world_, worldBytes_ + std::string(layout.page, '\0'));
    EXPECT_FALSE(Read().holds) << "a page longer";

    // A link that leads to the journal is the journal.
    fs::rename(copy_ + "-journal", temp_.File("journal"));
    fs::create_symlink(temp_.File("journal"), copy_ + "-journal");
    WriteBytes(world_, worldBytes_);
    EXPECT_TRUE(Read().holds);

    // A copy kept without a journal has nothing to play back, and nothing to tell.
    fs::remove(copy_ + "-journal");
    const Db::JournalPlayback none = Read();
    EXPECT_FALSE(none.holds);
    EXPECT_STREQ(none.unusable.AsCharPtr(), "");
}

// Damaged journals, each judged against the sqlite3 tool: what the tool makes of the copy
// with that journal is recognised, and the world only where the tool makes the world of
// it. A header SQLite would not play back is told as unusable (the tool then leaves the
// copy as it is).
TEST_F(JournalPlaybackTest, ADamagedJournalIsReadAsSqlitePlaysItBack) {
    MakeWorld(4096, 40, 1500, 1, 8);
    const Layout layout(journal_);
    ASSERT_GE(layout.headers.size(), 2u);
    const size_t second = layout.headers[1];
    const uint32_t firstRecords = Get32(journal_, 8);
    ASSERT_GT(firstRecords, 2u);
    // The record of page 1, which holds the database header: its bytes are sampled by the
    // checksum every 200 bytes from the page's end.
    const size_t record = layout.Record(1);
    const size_t sampled = record + 4 + layout.page - 200;
    const size_t unsampled = record + 4 + layout.page - 201;
    const auto edit = [&](auto change) {
        std::string journal = journal_;
        change(journal);
        return journal;
    };
    // The first segment of the journal (its header and records), repeated at the next sector.
    const std::string firstSegment = journal_.substr(0, layout.Record(firstRecords));
    const size_t padded = (firstSegment.size() + layout.sector - 1) / layout.sector * layout.sector;
    const std::string repeated = firstSegment + std::string(padded - firstSegment.size(), '\0') + firstSegment;
    std::string repeatedChanged = repeated;
    repeatedChanged[padded + unsampled] ^= 0x55;
    // A super-journal's name at the end, as a commit over several databases writes it.
    std::string superJournal = journal_;
    {
        const std::string name = temp_.File("missing-super-journal");
        uint32_t sum = 0;
        for (char c : name) sum += uint32_t(int32_t(static_cast<signed char>(c)));
        std::string tail(16, '\0');
        Put32(tail, 0, uint32_t(name.size()));
        Put32(tail, 4, sum);
        tail.replace(8, 8, Magic);
        std::string pageNumber(4, '\0');
        Put32(pageNumber, 0, uint32_t(0x40000000 / layout.page + 1));
        superJournal += pageNumber + name + tail;
    }

    // What SQLite does with the journal: plays it back, or leaves the copy as it is, as a
    // journal that is not hot, or one the reader tells as unusable.
    enum Outcome { Played, NotHot, Unusable };
    struct Case {
        const char* name;
        std::string journal;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"genuine", journal_, Played},
        {"page count zero", edit([](std::string& j) { Put32(j, 16, 0); }), Played},
        {"page count one", edit([](std::string& j) { Put32(j, 16, 1); }), Played},
        {"page count a page more", edit([&](std::string& j) { Put32(j, 16, Get32(j, 16) + 1); }), Played},
        {"page count a hundred more", edit([&](std::string& j) { Put32(j, 16, Get32(j, 16) + 100); }), Played},
        {"page size not a power of two", edit([](std::string& j) { Put32(j, 24, 3000); }), Unusable},
        {"page size too small", edit([](std::string& j) { Put32(j, 24, 256); }), Unusable},
        {"page size too large", edit([](std::string& j) { Put32(j, 24, 131072); }), Unusable},
        {"page size not the world's", edit([](std::string& j) { Put32(j, 24, 8192); }), Played},
        {"page size not the world's, smaller", edit([](std::string& j) { Put32(j, 24, 1024); }), Played},
        {"sector size zero", edit([](std::string& j) { Put32(j, 20, 0); }), Unusable},
        {"sector size not a power of two", edit([](std::string& j) { Put32(j, 20, 1000); }), Unusable},
        {"sector size too large", edit([](std::string& j) { Put32(j, 20, 1 << 17); }), Unusable},
        {"sector size larger", edit([](std::string& j) { Put32(j, 20, 1024); }), Played},
        {"magic damaged", edit([](std::string& j) { j[3] ^= 1; }), Unusable},
        {"header zeroed (not hot)", edit([](std::string& j) { j.replace(0, 28, std::string(28, '\0')); }), NotHot},
        {"shorter than a header", journal_.substr(0, 400), Unusable},
        {"second header's magic damaged", edit([&](std::string& j) { j[second] ^= 1; }), Played},
        {"record count zero", edit([](std::string& j) { Put32(j, 8, 0); }), Played},
        {"record count one", edit([](std::string& j) { Put32(j, 8, 1); }), Played},
        {"record count a thousand", edit([](std::string& j) { Put32(j, 8, 1000); }), Played},
        {"record count to the end", edit([](std::string& j) { Put32(j, 8, 0xffffffffu); }), Played},
        {"second record count to the end", edit([&](std::string& j) { Put32(j, second + 8, 0xffffffffu); }), Played},
        {"nonce changed", edit([](std::string& j) { Put32(j, 12, Get32(j, 12) + 1); }), Played},
        {"page number 0", edit([&](std::string& j) { Put32(j, record, 0); }), Played},
        {"page number past the page count", edit([&](std::string& j) { Put32(j, record, Get32(j, 16) + 1); }),
         Played},
        {"page number huge", edit([&](std::string& j) { Put32(j, record, 0xfffffff0u); }), Played},
        {"page number of the lock byte", edit([&](std::string& j) { Put32(j, record, 0x40000000 / 4096 + 1); }),
         Played},
        {"page number of another page", edit([&](std::string& j) { Put32(j, record, 3); }), Played},
        {"checksum wrong", edit([&](std::string& j) { Put32(j, record + 4 + layout.page, 7); }), Played},
        {"a sampled byte changed", edit([&](std::string& j) { j[sampled] ^= 0x55; }), Played},
        {"a byte between samples changed", edit([&](std::string& j) { j[unsampled] ^= 0x55; }), Played},
        {"cut in a page number", journal_.substr(0, layout.Record(1) + 2), Played},
        {"cut in a page", journal_.substr(0, layout.Record(1) + 100), Played},
        {"cut before a checksum", journal_.substr(0, layout.Record(2) - 4), Played},
        {"cut in the second header", journal_.substr(0, second + 12), Played},
        {"repeated header", repeated, Played},
        {"repeated header, a page changed in the repeat", repeatedChanged, Played},
        {"a super-journal named", superJournal, Unusable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(copy_ + "-journal", c.journal);
        const std::string played = PlayedBySqlite(c.journal);
        const Db::JournalPlayback onWorld = Read();
        EXPECT_EQ(!onWorld.unusable.IsEmpty(), c.outcome == Unusable) << onWorld.unusable.AsCharPtr();
        if (c.outcome != Played) {
            EXPECT_FALSE(onWorld.holds);
            EXPECT_EQ(played, copyBytes_) << "SQLite played back some of it";
            continue;
        }
        EXPECT_EQ(onWorld.holds, played == worldBytes_);
        const std::string other = temp_.File("other.db4");
        WriteBytes(other, played);
        const Db::JournalPlayback onPlayed = Read(other);
        EXPECT_TRUE(onPlayed.holds) << "not what SQLite makes of the copy";
        fs::remove(other);
    }
}

// A page count SQLite could never grow the world to costs nothing: the reader compares
// the sizes before it reads a record, and tells no damage (the journal may be another
// file's). A world that size is not made here: SQLite would grow the copy to 8 TB.
TEST_F(JournalPlaybackTest, AHugePageCountAllocatesNothing) {
    MakeWorld(4096, 40, 1500, 1, 8);
    for (const uint32_t pages : {0x7fffffffu, 0xffffffffu, 0x80000000u}) {
        SCOPED_TRACE(pages);
        std::string journal = journal_;
        Put32(journal, 16, pages);
        WriteBytes(copy_ + "-journal", journal);
        const Db::JournalPlayback result = Read();
        EXPECT_FALSE(result.holds);
        EXPECT_STREQ(result.unusable.AsCharPtr(), "");
    }
}

// Read calls this process has made so far, as the kernel counts them (reads by any of its
// threads); -1 where the kernel keeps no count.
int64_t ReadCallsSoFar() {
    std::ifstream io("/proc/self/io");
    std::string field;
    int64_t value = 0;
    while (io >> field >> value) {
        if (field == "syscr:") return value;
    }
    return -1;
}

// A journal whose header gives the world another size (its page count or page size
// changed) cannot have made the world: told by the sizes alone, with no record of the
// journal and no page of the world read, and nothing told (the journal may be another
// file's). Reading the records would come to the same answer at the cost of the whole
// journal. A changed sector size leaves the size as it was: the journal is read.
TEST_F(JournalPlaybackTest, AJournalForAWorldOfAnotherSizeIsAnsweredWithoutReadingItsRecords) {
    MakeWorld(4096, 40, 1500, 1, 8);
    ASSERT_GT(journal_.size() / 4096, 10u);
    ASSERT_GE(ReadCallsSoFar(), 0) << "the kernel keeps no count of read calls";
    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        bool sizeDiffers;
    };
    const Case cases[] = {
        {"page count a page more", [](std::string& j) { Put32(j, 16, Get32(j, 16) + 1); }, true},
        {"page count a page less", [](std::string& j) { Put32(j, 16, Get32(j, 16) - 1); }, true},
        {"page count huge", [](std::string& j) { Put32(j, 16, 0xfffffff0u); }, true},
        {"page size larger", [](std::string& j) { Put32(j, 24, 8192); }, true},
        {"page size smaller", [](std::string& j) { Put32(j, 24, 1024); }, true},
        {"sector size larger", [](std::string& j) { Put32(j, 20, 1024); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string journal = journal_;
        c.change(journal);
        WriteBytes(copy_ + "-journal", journal);
        const int64_t before = ReadCallsSoFar();
        const Db::JournalPlayback result = Read();
        const int64_t reads = ReadCallsSoFar() - before;
        EXPECT_STREQ(result.unusable.AsCharPtr(), "");
        if (c.sizeDiffers) {
            EXPECT_FALSE(result.holds);
            // The first header and the journal's end, and the count's own read.
            EXPECT_LE(reads, 4) << "the journal's records were read";
        } else {
            EXPECT_GT(reads, 4) << "the journal's records were not read";
        }
    }
}

// A world of more pages than one pass keeps track of (512-byte pages), its journal some
// megabytes: recognised with no more memory than a small journal, and a change to a page
// past the first pass's window, journalled or not, is found.
TEST_F(JournalPlaybackTest, ALargeJournalIsReadInBoundedMemory) {
    MakeWorld(512, 11000, 2000, 7, 64);
    const Layout layout(journal_);
    ASSERT_EQ(layout.page, 512u);
    ASSERT_GT(worldBytes_.size() / 512, 40000u) << "more pages than one pass keeps";
    ASSERT_GT(journal_.size(), 1000000u);
    EXPECT_TRUE(Read().holds);

    // The last page of the world, and the journal's last played page past the first window.
    std::string changed = worldBytes_;
    changed[changed.size() - 10] ^= 1;
    WriteBytes(world_, changed);
    EXPECT_FALSE(Read().holds) << "a page no record wrote";
    uint32_t lastJournalled = 0;
    for (const size_t header : layout.headers) {
        const uint32_t records = Get32(journal_, header + 8);
        for (size_t r = 0; r < records && header + layout.sector + (r + 1) * layout.record <= journal_.size(); r++) {
            const uint32_t page = Get32(journal_, header + layout.sector + r * layout.record);
            if (page > 32768 && page <= Get32(journal_, 16)) lastJournalled = page;
        }
    }
    ASSERT_GT(lastJournalled, 32768u) << "no played record of a page past the first window";
    changed = worldBytes_;
    changed[size_t(lastJournalled - 1) * 512 + 100] ^= 1;
    WriteBytes(world_, changed);
    EXPECT_FALSE(Read().holds) << "a page a record wrote";
}

// A pipe, a folder or a link that leads nowhere in the place of the journal is told, never
// opened for reading: a pipe would hold the start for good. The reader runs in a child
// that is killed if it waits.
TEST_F(JournalPlaybackTest, NoUsableFileInThePlaceOfTheJournalIsTold) {
    MakeWorld(4096, 40, 1500, 1, 8);
    const std::string journal = copy_ + "-journal";
    const std::vector<std::pair<const char*, std::function<void()>>> places = {
        {"pipe", [&] { ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(journal); }},
        {"dead link", [&] { fs::create_symlink(temp_.File("nowhere"), journal); }},
        {"link to a pipe", [&] {
             ASSERT_EQ(mkfifo(temp_.File("pipe").c_str(), 0600), 0);
             fs::create_symlink(temp_.File("pipe"), journal);
         }},
    };
    for (const auto& [name, make] : places) {
        SCOPED_TRACE(name);
        fs::remove_all(journal);
        fs::remove_all(temp_.File("pipe"));
        make();
        std::string output;
        const int status = TestSupport::RunWithOutput(
            [&] {
                const Db::JournalPlayback result = Db::ReadJournalPlayback(world_.c_str(), copy_.c_str());
                std::printf("%s\n", result.unusable.AsCharPtr());
                std::fflush(stdout);
                return !result.holds && !result.unusable.IsEmpty() ? 0 : 1;
            },
            output, std::chrono::seconds(20));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find(journal), std::string::npos) << output;
    }
    fs::remove_all(journal);
    fs::remove_all(temp_.File("pipe"));
}

}  // namespace
