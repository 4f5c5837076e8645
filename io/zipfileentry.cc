/*
 * Describes one file of a mounted zip archive and reads it back whole into a caller's buffer.
 * Setup runs while the zip's current entry is this file: it records the entry's directory
 * position, checksum, method and encryption flag, applies zip64 sizes from the extra field, and
 * judges the declared sizes before any buffer of that size exists. Read later takes the lock
 * shared by the archive's entries, seeks back to the recorded position and reads through the zip
 * library. Encrypted entries are read raw, then decrypted and inflated here. Each failure comes
 * back as a ReadFailure, which DescribeReadFailure turns into text.
 */
#include "io/zipfileentry.h"

#include <unzip.h>
#include <zlib.h>

#include <cstring>

#include "foundation/memory/memory.h"

namespace {

constexpr uint64_t Max32 = 0xFFFFFFFFu;
constexpr uint16_t Zip64ExtraId = 0x0001;
/// Extra fields are read up to this size; the zip64 block comes first in practice.
constexpr uint32_t ExtraBufferSize = 1024;

// Zip fields are little-endian: the bytes {0x01, 0x00} read as 1, the zip64 block id.
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Assembles from the highest byte down, so p[0] ends up as the lowest byte of the value.
uint64_t Le64(const unsigned char* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; i--) value = (value << 8) | p[i];
    return value;
}

/// The zip64 extra block holds, in this order, the 64-bit uncompressed size, compressed
/// size and local header offset, each only when its 32-bit field reads 0xFFFFFFFF.
/// Replaces the sizes that need it; false when such a size is missing. `found` tells
/// whether the entry has a zip64 block at all.
bool ApplyZip64Sizes(const unsigned char* extra, uint32_t length, uint64_t& uncompressed, uint64_t& compressed,
                     bool& found) {
    found = false;
    const bool needUncompressed = uncompressed == Max32;
    const bool needCompressed = compressed == Max32;
    uint32_t at = 0;
    // Each extra block is a 2-byte id, a 2-byte data size, then the data; a block whose data would
    // run past the read length ends the walk.
    while (at + 4 <= length) {
        const uint16_t id = Le16(extra + at);
        const uint32_t size = Le16(extra + at + 2);
        const unsigned char* data = extra + at + 4;
        if (at + 4 + size > length) break;
        if (id == Zip64ExtraId) {
            found = true;
            uint32_t used = 0;
            // Fields are present only for sizes that overflowed, so the compressed size's offset
            // depends on the uncompressed one. With both at Max32 they are bytes 0..7 and 8..15;
            // with only the compressed size at Max32, it is bytes 0..7.
            if (needUncompressed) {
                if (used + 8 > size) return false;
                uncompressed = Le64(data + used);
                used += 8;
            }
            if (needCompressed) {
                if (used + 8 > size) return false;
                compressed = Le64(data + used);
            }
            // Any local header offset after the sizes is not read here.
            return true;
        }
        at += 4 + size;
    }
    // Without a zip64 block the entry is acceptable only when neither size needed one.
    return !needUncompressed && !needCompressed;
}

/// Traditional zip encryption ("ZipCrypto"): three keys stirred by every plain byte. The
/// zip library here is built without it.
class ZipDecrypter {
public:
    // The keys start from fixed values and are stirred by each password byte in turn.
    explicit ZipDecrypter(const String& password) : crcTable_(get_crc_table()) {
        const char* text = password.AsCharPtr();
        for (int32_t i = 0; i < password.Length(); i++) Update(static_cast<unsigned char>(text[i]));
    }
    // Each byte is XORed with a value derived from the third key, and the recovered plain byte
    // then updates all three keys, so decryption must run in order from the first header byte.
    void Decrypt(unsigned char* bytes, size_t count) {
        for (size_t i = 0; i < count; i++) {
            const uint32_t temp = (keys_[2] & 0xFFFF) | 2;
            bytes[i] ^= static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
            Update(bytes[i]);
        }
    }

private:
    uint32_t Crc(uint32_t crc, unsigned char byte) const {
        return uint32_t(crcTable_[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
    }
    void Update(unsigned char plain) {
        keys_[0] = Crc(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
    }

    const z_crc_t* crcTable_;
    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Encrypted data begins with this many header bytes; the last one, once decrypted, must equal
// passwordCheckByte_.
constexpr uint32_t EncryptionHeaderSize = 12;

}  // namespace

const char* ZipFileEntry::DescribeReadFailure(ReadFailure failure) {
    switch (failure) {
        case NoFailure:
            return "no failure";
        case ArchiveClosed:
            return "the archive is no longer mounted";
        case EntryLost:
            return "its directory record cannot be found again";
        case CannotOpen:
            return "its local header is damaged";
        case PasswordNeeded:
            return "it is encrypted and no password was given";
        case WrongPassword:
            return "the password given does not open it";
        case DataDamaged:
            return "its compressed data is damaged (or the password is wrong)";
        case WrongSize:
            return "it does not hold the number of bytes its directory record gives";
        case ChecksumMismatch:
            return "its checksum does not match: the data is damaged (or the password is wrong)";
    }
    return "unknown failure";
}

ZipFileEntry::ZipFileEntry()
    : archiveLock_(nullptr),
      zipHandle_(nullptr),
      zipPosInDirectory_(0),
      zipFileNumber_(0),
      uncompressedSize_(0),
      compressedSize_(0),
      crc_(0),
      method_(0),
      encrypted_(false),
      passwordCheckByte_(0),
      sizePlausible_(false),
      checkCrcHere_(false) {}

// Handle and lock are pointers into the owning archive, so an entry sees the archive's later Close
// as a null handle and shares one lock with its sibling entries.
void ZipFileEntry::Setup(const InternedString& name, void* const* zipHandle,
                         Threading::CriticalSection* archiveLock, uint64_t archiveSize) {
    name_ = name;
    zipHandle_ = zipHandle;
    archiveLock_ = archiveLock;

    // Without a handle every field stays zero and infoOk stays false, so the size check below
    // marks the entry implausible.
    unzFile zip = zipHandle ? *zipHandle : nullptr;
    unz64_file_pos pos = {0, 0};
    unz_file_info64 info = {};
    unsigned char extra[ExtraBufferSize];
    bool infoOk = false;
    if (zip) {
        unzGetFilePos64(zip, &pos);
        infoOk = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, extra, ExtraBufferSize, nullptr, 0) == UNZ_OK;
    }
    zipPosInDirectory_ = pos.pos_in_zip_directory;
    zipFileNumber_ = pos.num_of_file;
    crc_ = uint32_t(info.crc);
    method_ = int32_t(info.compression_method);
    // Bit 0 of the general-purpose flag marks encryption.
    encrypted_ = (info.flag & 1) != 0;
    // With a data descriptor (bit 3) the header is checked against the time, not the CRC.
    passwordCheckByte_ = (info.flag & 8) != 0 ? static_cast<unsigned char>((info.dosDate >> 8) & 0xFF)
                                              : static_cast<unsigned char>(info.crc >> 24);

    uint64_t size = info.uncompressed_size;
    uint64_t packed = info.compressed_size;
    bool zip64 = false;
    if (infoOk) {
        // The extra field is cut to the buffer size, so a zip64 block beyond it is not seen.
        const uint32_t extraLength = info.size_file_extra < ExtraBufferSize ? uint32_t(info.size_file_extra)
                                                                           : ExtraBufferSize;
        if (!ApplyZip64Sizes(extra, extraLength, size, packed, zip64)) {
            unreadableReason_ = "its zip64 sizes are missing";
        }
        zip64 = zip64 || size != info.uncompressed_size || packed != info.compressed_size;
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
            unreadableReason_.Format("compression method %d is not supported (only stored and deflated)",
                                     int(info.compression_method));
        }
    } else if (zip) {
        unreadableReason_ = "its directory record cannot be read";
    }
    // The zip library does not apply zip64 fields itself: make sure it finds the entry's
    // data (a zip64 local header offset would send it elsewhere).
    if (zip64 && unreadableReason_.IsEmpty()) {
        // The final 1 opens the entry raw: this only proves its local header can be reached,
        // without decompressing anything, and it is closed at once.
        if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK) {
            unreadableReason_ = "its local header cannot be found (zip64 offset)";
        } else {
            unzCloseCurrentFile(zip);
        }
    }
    // For zip64 entries Read also compares the buffer's CRC itself instead of relying only on the
    // zip library's check at close.
    checkCrcHere_ = zip64;

    // The declared sizes come straight from the archive: judge them before anyone
    // allocates a buffer of that size.
    bool plausible = infoOk && size <= MaxUncompressedSize && packed <= archiveSize;
    if (plausible) {
        if (info.compression_method == 0) {
            plausible = size <= packed;  // stored: the bytes are the data (plus 12 when encrypted)
        } else {
            // Deflated data is allowed at most MaxDeflateRatio output bytes per input byte, plus
            // one ratio's worth for tiny inputs: 10 compressed bytes may claim at most 11 times
            // MaxDeflateRatio bytes.
            plausible = size <= packed * MaxDeflateRatio + MaxDeflateRatio;
        }
    }
    sizePlausible_ = plausible;
    // An implausible entry keeps zero sizes, so no buffer is ever sized from the unchecked
    // numbers.
    uncompressedSize_ = plausible ? uint32_t(size) : 0;
    compressedSize_ = plausible ? packed : 0;
}

ZipFileEntry::ReadFailure ZipFileEntry::ReadEncrypted(void* zip, void* buffer, uint32_t numBytes,
                                                      const String& password) const {
    if (password.IsEmpty()) return PasswordNeeded;
    // Even an empty encrypted entry carries the full encryption header, so fewer compressed bytes
    // cannot be valid.
    if (compressedSize_ < EncryptionHeaderSize) return DataDamaged;
    // The raw bytes: the encryption header, then the encrypted (compressed) data.
    if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK) return CannotOpen;
    const size_t packedSize = size_t(compressedSize_);
    // The whole raw entry is read at once into scratch memory; Setup already bounded its size by
    // the archive's size.
    unsigned char* packed = static_cast<unsigned char*>(Memory::Alloc(Memory::ScratchHeap, packedSize));
    const int count = unzReadCurrentFile(zip, packed, unsigned(packedSize));
    unzCloseCurrentFile(zip);
    ReadFailure why = NoFailure;
    // A short or failed raw read is WrongSize, and nothing is decrypted then.
    if (count < 0 || size_t(count) != packedSize) {
        why = WrongSize;
    } else {
        ZipDecrypter decrypter(password);
        // One pass over the whole buffer runs the keys through the header before the data, as the
        // cipher requires.
        decrypter.Decrypt(packed, packedSize);
        if (packed[EncryptionHeaderSize - 1] != passwordCheckByte_) {
            why = WrongPassword;
        } else if (method_ == 0) {
            // Stored data after the header must fill the buffer exactly: 112 raw bytes match only
            // numBytes 100.
            if (packedSize - EncryptionHeaderSize != numBytes) {
                why = WrongSize;
            } else if (numBytes > 0) {
                std::memcpy(buffer, packed + EncryptionHeaderSize, numBytes);
            }
        } else {
            z_stream inflater = {};
            unsigned char none = 0;
            inflater.next_in = packed + EncryptionHeaderSize;
            inflater.avail_in = uInt(packedSize - EncryptionHeaderSize);
            // An empty buffer still gets a valid output pointer, with zero bytes of space.
            inflater.next_out = numBytes > 0 ? static_cast<Bytef*>(buffer) : &none;
            inflater.avail_out = numBytes;
            // Negative window bits make zlib inflate raw deflate data with no zlib header, as zip
            // stores it.
            if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) {
                why = DataDamaged;
            } else {
                const int result = inflate(&inflater, Z_FINISH);
                if (result == Z_BUF_ERROR && inflater.avail_out == 0) {
                    why = WrongSize;  // more data than the directory record says
                } else if (result != Z_STREAM_END) {
                    why = DataDamaged;
                } else if (inflater.total_out != numBytes) {
                    why = WrongSize;
                }
                inflateEnd(&inflater);
            }
        }
        // The header's check byte lets one wrong password in 256 through.
        if (why == NoFailure && uint32_t(crc32(0L, static_cast<const Bytef*>(buffer), numBytes)) != crc_) {
            why = ChecksumMismatch;
        }
    }
    // Freed on every path once allocated.
    Memory::Free(Memory::ScratchHeap, packed);
    return why;
}

// The lock is held across seek, open, read and close because every entry of the archive shares one
// zip handle whose current-file state those calls change.
bool ZipFileEntry::Read(void* buffer, uint32_t numBytes, const String& password, ReadFailure* failure) const {
    ReadFailure why = NoFailure;
    if (!archiveLock_ || !zipHandle_) {
        why = ArchiveClosed;
    } else {
        archiveLock_->Enter();
        unzFile zip = *zipHandle_;
        unz64_file_pos pos;
        pos.pos_in_zip_directory = zipPosInDirectory_;
        pos.num_of_file = zipFileNumber_;
        // A null handle means the archive was closed after Setup.
        if (!zip) {
            why = ArchiveClosed;
        } else if (unzGoToFilePos64(zip, &pos) != UNZ_OK) {
            why = EntryLost;
        } else if (encrypted_) {
            why = ReadEncrypted(zip, buffer, numBytes, password);
        } else if (unzOpenCurrentFile(zip) != UNZ_OK) {
            why = CannotOpen;
        } else {
            const int count = unzReadCurrentFile(zip, buffer, numBytes);
            // Reports a checksum mismatch once the whole entry has been read.
            const int closeResult = unzCloseCurrentFile(zip);
            // Checks run in this order: read error, short read, then checksum; only the first one
            // that fails is reported.
            if (count < 0) {
                why = DataDamaged;
            } else if (uint32_t(count) != numBytes) {
                why = WrongSize;
            } else if (closeResult != UNZ_OK) {
                why = ChecksumMismatch;
            } else if (checkCrcHere_ && uint32_t(crc32(0L, static_cast<const Bytef*>(buffer), numBytes)) != crc_) {
                why = ChecksumMismatch;
            }
        }
        archiveLock_->Leave();
    }
    // failure may be null; the returned bool alone then tells success.
    if (failure) *failure = why;
    return why == NoFailure;
}
