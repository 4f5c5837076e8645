#include "db/journalplayback.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace Db {

namespace {

const unsigned char JournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

bool ReadWhole(const String& path, std::string& bytes) {
    std::ifstream in(path.AsCharPtr(), std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return !in.bad();
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

bool PowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

/// The copy with the journal played back as SQLite's pager plays back a hot journal: the
/// first header sets the page and sector size and the size the file is cut or grown to;
/// each header's records follow it (all to the file's end when the count was never
/// written); a record of page 0, or with a wrong checksum, ends the playback, and so does
/// a header without the magic or a journal cut short.
bool PlayBack(const std::string& journal, std::string& file) {
    if (journal.size() < 28 || static_cast<unsigned char>(journal[0]) == 0) return false;  // not a hot journal
    const uint32_t sectorSize = BigEndian32(journal, 20);
    const uint32_t pageSize = BigEndian32(journal, 24);
    if (pageSize < 512 || pageSize > 65536 || !PowerOfTwo(pageSize) || sectorSize < 32 || sectorSize > 65536 ||
        !PowerOfTwo(sectorSize)) {
        return false;
    }
    const size_t recordSize = size_t(pageSize) + 8;
    size_t header = 0;
    bool first = true;
    uint32_t pages = 0;
    const std::string magic(reinterpret_cast<const char*>(JournalMagic), sizeof JournalMagic);
    while (header + sectorSize <= journal.size() && journal.compare(header, magic.size(), magic) == 0) {
        uint32_t records = BigEndian32(journal, header + 8);
        const uint32_t checksumStart = BigEndian32(journal, header + 12);
        size_t at = header + sectorSize;
        if (records == 0xffffffffu) records = uint32_t((journal.size() - at) / recordSize);
        if (first) {
            pages = BigEndian32(journal, header + 16);
            file.resize(size_t(pages) * pageSize, '\0');
            first = false;
        }
        for (uint32_t r = 0; r < records; r++, at += recordSize) {
            if (at + recordSize > journal.size()) return true;
            const uint32_t page = BigEndian32(journal, at);
            if (page == 0) return true;
            if (page > pages) continue;
            uint32_t checksum = checksumStart;
            for (int32_t i = int32_t(pageSize) - 200; i > 0; i -= 200) {
                checksum += static_cast<unsigned char>(journal[at + 4 + size_t(i)]);
            }
            if (checksum != BigEndian32(journal, at + 4 + pageSize)) return true;
            file.replace(size_t(page - 1) * pageSize, pageSize, journal, at + 4, pageSize);
        }
        // The next header starts at the next sector.
        header = (at + sectorSize - 1) / sectorSize * sectorSize;
    }
    return !first;
}

}  // namespace

bool HoldsJournalPlayedBack(const String& world, const String& copy) {
    std::string journal;
    std::string played;
    std::string found;
    if (!ReadWhole(copy + "-journal", journal) || !ReadWhole(copy, played) || !ReadWhole(world, found)) return false;
    return PlayBack(journal, played) && played == found;
}

}  // namespace Db
