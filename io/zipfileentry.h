// ZipFileEntry: one file of a mounted zip archive's table of contents. It remembers where
// the zip library finds the entry again and decompresses the whole entry on demand, under
// the archive's lock (the zip library keeps one current-entry cursor per open zip file).
#pragma once

#include <cstdint>

#include "foundation/threading/criticalsection.h"
#include "foundation/util/internedstring.h"
#include "foundation/util/string.h"

class ZipFileEntry {
public:
    /// Largest uncompressed size an entry may declare (1 GiB); larger ones are refused.
    static constexpr uint64_t MaxUncompressedSize = uint64_t(1) << 30;
    /// Deflate cannot expand by more than about 1032:1; anything claiming more is damaged.
    static constexpr uint64_t MaxDeflateRatio = 1032;

    ZipFileEntry();

    /// Records the zip's current entry: its position and its uncompressed size, and
    /// whether that size is believable for an archive of `archiveSize` bytes.
    /// `zipHandle` points at the archive's handle slot, so an entry of a closed archive
    /// reads nothing instead of touching a freed zip handle.
    void Setup(const InternedString& name, void* const* zipHandle, Threading::CriticalSection* archiveLock,
               uint64_t archiveSize);

    const InternedString& GetName() const { return name_; }
    uint32_t GetUncompressedSize() const { return uncompressedSize_; }
    /// False when the declared size is beyond the cap, beyond what the entry's compressed
    /// bytes could hold or inflate to, or beyond the archive itself. Checked before any
    /// buffer of that size is allocated.
    bool HasPlausibleSize() const { return sizePlausible_; }

    /// Decompresses the whole entry into `buffer` (`numBytes` bytes). True only when
    /// exactly `numBytes` bytes were read and the entry's checksum matched. A non-empty
    /// password opens an encrypted entry.
    bool Read(void* buffer, uint32_t numBytes, const String& password) const;

private:
    Threading::CriticalSection* archiveLock_;
    InternedString name_;
    void* const* zipHandle_;
    // The zip library's unz_file_pos: offset of the central-directory record, entry number.
    uint32_t zipPosInDirectory_;
    uint32_t zipFileNumber_;
    uint32_t uncompressedSize_;
    bool sizePlausible_;
};
