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

    /// Why a read failed.
    enum ReadFailure {
        NoFailure,
        ArchiveClosed,       // the archive was unmounted
        EntryLost,           // the zip library cannot find the entry's record again
        CannotOpen,          // the local header is damaged
        PasswordNeeded,      // the entry is encrypted and no password was given
        WrongPassword,       // the password does not open the entry
        DataDamaged,         // the compressed data does not decompress
        WrongSize,           // fewer or more bytes than the directory says
        ChecksumMismatch,    // the bytes differ from what was stored (damage or wrong password)
    };
    /// A short English description of the failure, for messages.
    static const char* DescribeReadFailure(ReadFailure failure);

    ZipFileEntry();

    /// Records the zip's current entry: its position, its sizes (from the zip64 extra
    /// field where the 32-bit fields say 0xFFFFFFFF) and checksum, and whether that size is
    /// believable for an archive of `archiveSize` bytes. An entry the engine cannot read
    /// at all (a compression method other than stored or deflate, zip64 sizes missing, a
    /// local header that cannot be found) gets a reason, see GetUnreadableReason.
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
    /// Whether the entry can be read at all (with the right password, if encrypted).
    bool IsReadable() const { return unreadableReason_.IsEmpty(); }
    /// Why the entry can never be read; empty when it can.
    const String& GetUnreadableReason() const { return unreadableReason_; }

    /// Decompresses the whole entry into `buffer` (`numBytes` bytes). True only when
    /// exactly `numBytes` bytes were read and the entry's checksum matched. An encrypted
    /// entry (traditional zip encryption) needs its password; an entry that is not
    /// encrypted ignores one. On failure, `failure` (when given) says why.
    bool Read(void* buffer, uint32_t numBytes, const String& password, ReadFailure* failure = nullptr) const;

private:
    /// Reads the entry's raw bytes, decrypts and decompresses them; under the lock, the
    /// zip's current entry on this one.
    ReadFailure ReadEncrypted(void* zip, void* buffer, uint32_t numBytes, const String& password) const;

    Threading::CriticalSection* archiveLock_;
    InternedString name_;
    void* const* zipHandle_;
    // The zip library's unz64_file_pos: offset of the central-directory record, entry number.
    uint64_t zipPosInDirectory_;
    uint64_t zipFileNumber_;
    uint32_t uncompressedSize_;
    uint64_t compressedSize_;
    uint32_t crc_;
    int32_t method_;
    bool encrypted_;
    // What the last byte of the decrypted 12-byte encryption header must be.
    unsigned char passwordCheckByte_;
    bool sizePlausible_;
    // The zip library takes the 32-bit size fields as they are, so for a zip64 entry it
    // never reaches the end of the entry and does not check the checksum: Read does.
    bool checkCrcHere_;
    String unreadableReason_;
};
