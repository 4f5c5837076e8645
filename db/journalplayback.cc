#include "db/journalplayback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "io/fileatpath.h"

namespace Db {

namespace {

// The rollback journal as SQLite's pager writes it and plays it back (all numbers
// big-endian):
//   a header at offset 0, and again at later sector boundaries: 8 bytes of magic; the
//     number of records that follow (0xffffffff: all to the file's end, never synced);
//     the checksum's initial value (a nonce); the file's size in pages before the
//     transaction; the sector size and the page size (read from the first header only);
//     the rest of the sector unused;
//   records from the next sector on: the page number, the page, and a checksum: the
//     initial value plus every 200th byte of the page counted back from its end.
// The playback cuts or grows the file to the first header's size, then writes back each
// record's page in turn. It skips a record of a page past that size, and ends at a record
// of page 0 or of the lock-byte page, at a wrong checksum, at a record cut short, and at a
// header without the magic.

const unsigned char JournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr uint32_t MinPageSize = 512;
constexpr uint32_t MaxPageSize = 65536;
constexpr uint32_t MinSectorSize = 32;
constexpr uint32_t MaxSectorSize = 65536;
// The pager's page size when neither the journal (written before SQLite 3.5.8) nor the
// file's own header gives one.
constexpr uint32_t DefaultPageSize = 4096;
// The sector size the pager takes before it has read the first header: SQLite's and the
// game's file layers say their writes are powersafe, which makes it 512. A shorter
// journal is not played back.
constexpr int64_t FirstHeaderSize = 512;
// The page that holds the lock byte is never journalled: a record of it (the record that
// names a super-journal takes its number) ends the playback.
constexpr int64_t PendingByte = 0x40000000;
// The longest super-journal name the pager reads (the file layer's mxPathname).
constexpr uint32_t MaxSuperJournalName = 1024;
// Bytes read at a time.
constexpr size_t Chunk = 4096;
// Pages one pass over the journal keeps track of, two bits each on the stack; a world of
// more pages takes one pass for each such window.
constexpr int64_t WindowPages = 32768;

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

bool PowerOfTwoWithin(uint32_t n, uint32_t low, uint32_t high) {
    return n >= low && n <= high && (n & (n - 1)) == 0;
}

/// A file opened for reading by the one rule for a usable file (a regular file, or a link
/// that leads to one), without waiting: a pipe put at the path after the look is told by
/// its descriptor and never read.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() {
        if (fd_ >= 0) close(fd_);
    }

    /// Empty when the file is open, else why not.
    String Open(const String& path) {
        path_ = path;
        const IO::FileAtPath found = IO::FileAtPath::At(path);
        if (!found.IsRegular()) return Say("is %s", found.Describe());
        fd_ = open(path.AsCharPtr(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return Say("could not be opened: %s", std::strerror(errno));
        struct stat info;
        if (fstat(fd_, &info) != 0) return Say("could not be read: %s", std::strerror(errno));
        if (!S_ISREG(info.st_mode)) return Say("is no regular file");
        size_ = int64_t(info.st_size);
        return String();
    }

    int64_t Size() const { return size_; }

    /// Reads `count` bytes at `offset` into `buffer`; `got` is less only at the file's end.
    /// False, with the reason in `refused`, when the disk refused the read.
    bool ReadAt(unsigned char* buffer, size_t count, int64_t offset, size_t& got, String& refused) const {
        got = 0;
        while (got < count) {
            const ssize_t n = pread(fd_, buffer + got, count - got, off_t(offset + int64_t(got)));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                refused = Say("could not be read: %s", std::strerror(errno));
                return false;
            }
            if (n == 0) break;
            got += size_t(n);
        }
        return true;
    }

    /// "'<path>' " and the rest, for messages.
    VANTRIS_PRINTF(2, 3) String Say(const char* format, ...) const {
        String rest;
        va_list args;
        va_start(args, format);
        rest.FormatArgList(format, args);
        va_end(args);
        String text;
        text.Format("'%s' %s", path_.AsCharPtr(), rest.AsCharPtr());
        return text;
    }

private:
    String path_;
    int fd_ = -1;
    int64_t size_ = 0;
};

/// The pages of one window of the file: which ones a played record wrote, and whether the
/// last record played of each equals the world's page.
class Window {
public:
    explicit Window(int64_t first) : first_(first) {}
    int64_t First() const { return first_; }
    int64_t Last() const { return first_ + WindowPages - 1; }
    bool Holds(int64_t page) const { return page >= first_ && page <= Last(); }
    void Write(int64_t page, bool same) {
        const int64_t i = page - first_;
        const unsigned char bit = static_cast<unsigned char>(1u << (i % 8));
        written_[i / 8] |= bit;
        if (same) {
            same_[i / 8] |= bit;
        } else {
            same_[i / 8] &= static_cast<unsigned char>(~bit);
        }
    }
    bool Written(int64_t page) const { return (written_[(page - first_) / 8] >> ((page - first_) % 8)) & 1; }
    bool Same(int64_t page) const { return (same_[(page - first_) / 8] >> ((page - first_) % 8)) & 1; }

private:
    int64_t first_;
    unsigned char written_[WindowPages / 8] = {};
    unsigned char same_[WindowPages / 8] = {};
};

/// The copy with its journal played back, compared with the world as it goes: the files
/// are read a chunk at a time, never held whole.
class Replay {
public:
    Replay(const ReadOnlyFile& journal, const ReadOnlyFile& copy, const ReadOnlyFile& world)
        : journal_(journal), copy_(copy), world_(world) {}

    JournalPlayback Run() {
        JournalPlayback result;
        if (!ReadFirstHeader()) {
            result.unusable = refused_;
            return result;
        }
        // The world's size against the header's before any record is read: a page count
        // the world does not have costs nothing. A copy left within a page of the header's
        // size reaches it only when the last page is written back.
        const int64_t worldSize = world_.Size();
        const int64_t firstSize = int64_t(pages_) * pageSize_;
        const bool partial = cutSize_ != firstSize;
        if (worldSize != cutSize_ && !(partial && worldSize == firstSize)) return result;
        bool matches = false;
        const int64_t worldPages = (worldSize + pageSize_ - 1) / pageSize_;
        for (int64_t first = 1;; first += WindowPages) {
            Window window(first);
            if (!Walk(window) || (first == 1 && std::max(cutSize_, lastWritten_ * pageSize_) != worldSize) ||
                !WindowMatches(window, worldPages, matches) || !matches) {
                result.unusable = refused_;
                return result;
            }
            if (window.Last() >= worldPages) break;
        }
        result.holds = true;
        return result;
    }

private:
    enum class Step { Next, End, Refused };

    /// The first header, as the pager takes it: false when SQLite would not play the
    /// journal back (said in `refused_` when the journal is at fault).
    bool ReadFirstHeader() {
        unsigned char header[28];
        size_t got = 0;
        if (!journal_.ReadAt(header, sizeof header, 0, got, refused_)) return false;
        // Not hot: an empty journal, one whose header was zeroed, or a file of no page
        // (SQLite deletes that journal unread).
        if (got == 0 || header[0] == 0 || copy_.Size() == 0) return false;
        if (journal_.Size() < FirstHeaderSize || std::memcmp(header, JournalMagic, sizeof JournalMagic) != 0) {
            refused_ = journal_.Say("has no journal header");
            return false;
        }
        sectorSize_ = BigEndian32(header + 20);
        pageSize_ = BigEndian32(header + 24);
        if (pageSize_ == 0 && !CopyPageSize()) return false;
        if (!PowerOfTwoWithin(pageSize_, MinPageSize, MaxPageSize) ||
            !PowerOfTwoWithin(sectorSize_, MinSectorSize, MaxSectorSize)) {
            refused_ = journal_.Say("has a damaged header: page size %u, sector size %u", unsigned(pageSize_),
                                    unsigned(sectorSize_));
            return false;
        }
        pages_ = BigEndian32(header + 16);
        bool names = false;
        if (!NamesSuperJournal(names)) return false;
        if (names) {
            // Played back only when that file exists: the game writes no such journal.
            refused_ = journal_.Say("belongs to a transaction over several databases");
            return false;
        }
        // The file cut to the first header's size, or grown to it when it lacks a whole
        // page or more; within a page of it, left as it is.
        const int64_t before = copy_.Size();
        const int64_t firstSize = int64_t(pages_) * pageSize_;
        cutSize_ = before > firstSize || before + pageSize_ <= firstSize ? firstSize : before;
        return true;
    }

    /// The page size of a journal header that gives none: the one the file's own header
    /// gives, as SQLite reads it before the playback.
    bool CopyPageSize() {
        unsigned char header[18] = {};
        size_t got = 0;
        if (!copy_.ReadAt(header, sizeof header, 0, got, refused_)) return false;
        const uint32_t size = uint32_t(header[16]) << 8 | uint32_t(header[17]) << 16;
        pageSize_ = PowerOfTwoWithin(size, MinPageSize, MaxPageSize) ? size : DefaultPageSize;
        return true;
    }

    /// Whether the journal ends with the name of a super-journal, with a valid checksum.
    bool NamesSuperJournal(bool& names) {
        names = false;
        const int64_t size = journal_.Size();
        unsigned char tail[16];
        size_t got = 0;
        if (!journal_.ReadAt(tail, sizeof tail, size - 16, got, refused_)) return false;
        const uint32_t length = BigEndian32(tail);
        if (std::memcmp(tail + 8, JournalMagic, sizeof JournalMagic) != 0 || length == 0 ||
            length > MaxSuperJournalName || int64_t(length) > size - 16) {
            return true;
        }
        // The checksum is the sum of the name's bytes, taken as signed chars.
        uint32_t checksum = BigEndian32(tail + 4);
        unsigned char name[Chunk];
        bool first = true;
        for (uint32_t done = 0; done < length;) {
            const size_t n = std::min<size_t>(Chunk, length - done);
            if (!journal_.ReadAt(name, n, size - 16 - length + done, got, refused_)) return false;
            if (first) names = name[0] != 0;
            first = false;
            for (size_t i = 0; i < n; i++) checksum -= uint32_t(int32_t(static_cast<signed char>(name[i])));
            done += uint32_t(n);
        }
        names = names && checksum == 0;
        return true;
    }

    /// One pass over the journal as the pager plays it back; the pages of `window` are
    /// compared with the world. False when a read was refused.
    bool Walk(Window& window) {
        lastWritten_ = 0;
        const int64_t journalSize = journal_.Size();
        const int64_t recordSize = int64_t(pageSize_) + 8;
        int64_t at = 0;
        for (bool first = true;; first = false) {
            // Each header starts a sector: the next one after the last record read.
            const int64_t header = first ? 0 : (at + sectorSize_ - 1) / sectorSize_ * sectorSize_;
            if (header + (first ? FirstHeaderSize : int64_t(sectorSize_)) > journalSize) return true;
            unsigned char fields[16];
            size_t got = 0;
            if (!journal_.ReadAt(fields, sizeof fields, header, got, refused_)) return false;
            if (got < sizeof fields || std::memcmp(fields, JournalMagic, sizeof JournalMagic) != 0) return true;
            uint32_t records = BigEndian32(fields + 8);
            const uint32_t checksumStart = BigEndian32(fields + 12);
            at = header + sectorSize_;
            // Never synced: as many records as the file holds after the first header,
            // counted as the pager counts them (a cut-short count ends at the file's end).
            if (records == 0xffffffffu) records = uint32_t(int32_t((journalSize - sectorSize_) / recordSize));
            for (uint32_t r = 0; r < records; r++) {
                const Step step = PlayRecord(at, checksumStart, window);
                if (step == Step::Refused) return false;
                if (step == Step::End) return true;
            }
        }
    }

    /// The record at `at`: its page, read a chunk at a time for the checksum and compared
    /// with the world's page when the window holds it. `at` moves past it.
    Step PlayRecord(int64_t& at, uint32_t checksumStart, Window& window) {
        unsigned char number[4];
        size_t got = 0;
        if (!journal_.ReadAt(number, sizeof number, at, got, refused_)) return Step::Refused;
        if (got < sizeof number) return Step::End;
        const uint32_t page = BigEndian32(number);
        const bool compared = page != 0 && page <= pages_ && window.Holds(page);
        uint32_t checksum = checksumStart;
        bool same = true;
        unsigned char data[Chunk];
        unsigned char world[Chunk];
        for (int64_t done = 0; done < pageSize_;) {
            const size_t n = size_t(std::min<int64_t>(int64_t(Chunk), pageSize_ - done));
            if (!journal_.ReadAt(data, n, at + 4 + done, got, refused_)) return Step::Refused;
            if (got < n) return Step::End;
            for (int64_t i = int64_t(pageSize_) - 200; i > 0; i -= 200) {
                if (i >= done && i < done + int64_t(n)) checksum += data[i - done];
            }
            if (compared && same) {
                size_t worldGot = 0;
                if (!world_.ReadAt(world, n, int64_t(page - 1) * pageSize_ + done, worldGot, refused_)) {
                    return Step::Refused;
                }
                same = worldGot == n && std::memcmp(data, world, n) == 0;
            }
            done += int64_t(n);
        }
        at += int64_t(pageSize_) + 8;
        if (page == 0 || int64_t(page) == PendingByte / pageSize_ + 1) return Step::End;
        if (page > pages_) return Step::Next;
        if (!journal_.ReadAt(number, sizeof number, at - 4, got, refused_)) return Step::Refused;
        if (got < sizeof number || BigEndian32(number) != checksum) return Step::End;
        lastWritten_ = std::max(lastWritten_, int64_t(page));
        if (window.Holds(page)) window.Write(page, same);
        return Step::Next;
    }

    /// Whether each page of the window up to `worldPages` is the same in the world as in
    /// the copy played back: the last record played of the page, else the copy's page as
    /// cut or grown (zeros past its end). False when a read was refused.
    bool WindowMatches(const Window& window, int64_t worldPages, bool& matches) {
        matches = true;
        const int64_t kept = std::min(copy_.Size(), cutSize_);
        unsigned char world[Chunk];
        unsigned char copy[Chunk];
        for (int64_t page = window.First(); page <= std::min(window.Last(), worldPages); page++) {
            if (window.Written(page)) {
                matches = window.Same(page);
                if (!matches) return true;
                continue;
            }
            const int64_t start = (page - 1) * pageSize_;
            const int64_t end = std::min(start + int64_t(pageSize_), world_.Size());
            for (int64_t at = start; at < end; at += int64_t(Chunk)) {
                const size_t n = size_t(std::min<int64_t>(int64_t(Chunk), end - at));
                size_t got = 0;
                if (!world_.ReadAt(world, n, at, got, refused_)) return false;
                std::memset(copy, 0, n);
                size_t copyGot = 0;
                if (at < kept && !copy_.ReadAt(copy, size_t(std::min<int64_t>(int64_t(n), kept - at)), at, copyGot,
                                               refused_)) {
                    return false;
                }
                matches = got == n && std::memcmp(world, copy, n) == 0;
                if (!matches) return true;
            }
        }
        return true;
    }

    const ReadOnlyFile& journal_;
    const ReadOnlyFile& copy_;
    const ReadOnlyFile& world_;
    uint32_t pageSize_ = 0;
    uint32_t sectorSize_ = 0;
    uint32_t pages_ = 0;        // the file's size in pages before the transaction
    int64_t cutSize_ = 0;       // the copy's size once cut or grown to it
    int64_t lastWritten_ = 0;   // the highest page a played record wrote
    String refused_;            // why the files could not be read back
};

}  // namespace

JournalPlayback ReadJournalPlayback(const String& world, const String& copy) {
    JournalPlayback result;
    const String journalPath = copy + "-journal";
    // A copy kept without a journal has nothing to play back.
    if (IO::FileAtPath::At(journalPath).kind == IO::FileAtPath::Kind::None) return result;
    ReadOnlyFile journal;
    ReadOnlyFile copyFile;
    ReadOnlyFile worldFile;
    result.unusable = journal.Open(journalPath);
    if (result.unusable.IsEmpty()) result.unusable = copyFile.Open(copy);
    if (result.unusable.IsEmpty()) result.unusable = worldFile.Open(world);
    if (!result.unusable.IsEmpty()) return result;
    return Replay(journal, copyFile, worldFile).Run();
}

}  // namespace Db
