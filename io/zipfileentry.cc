#include "io/zipfileentry.h"

#include <unzip.h>

ZipFileEntry::ZipFileEntry()
    : archiveLock_(nullptr),
      zipHandle_(nullptr),
      zipPosInDirectory_(0),
      zipFileNumber_(0),
      uncompressedSize_(0),
      sizePlausible_(false) {}

void ZipFileEntry::Setup(const InternedString& name, void* const* zipHandle,
                         Threading::CriticalSection* archiveLock, uint64_t archiveSize) {
    name_ = name;
    zipHandle_ = zipHandle;
    archiveLock_ = archiveLock;

    unzFile zip = zipHandle ? *zipHandle : nullptr;
    unz_file_pos pos = {0, 0};
    unz_file_info info = {};
    bool infoOk = false;
    if (zip) {
        unzGetFilePos(zip, &pos);
        infoOk = unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    }
    zipPosInDirectory_ = uint32_t(pos.pos_in_zip_directory);
    zipFileNumber_ = uint32_t(pos.num_of_file);

    // The declared sizes come straight from the archive: judge them before anyone
    // allocates a buffer of that size.
    const uint64_t size = info.uncompressed_size;
    const uint64_t packed = info.compressed_size;
    bool plausible = infoOk && size <= MaxUncompressedSize && packed <= archiveSize;
    if (plausible) {
        if (info.compression_method == 0) {
            plausible = size <= packed;  // stored: the bytes are the data (plus 12 when encrypted)
        } else {
            plausible = size <= packed * MaxDeflateRatio + MaxDeflateRatio;
        }
    }
    sizePlausible_ = plausible;
    uncompressedSize_ = plausible ? uint32_t(size) : 0;
}

bool ZipFileEntry::Read(void* buffer, uint32_t numBytes, const String& password) const {
    if (!archiveLock_ || !zipHandle_) {
        return false;
    }
    archiveLock_->Enter();
    unzFile zip = *zipHandle_;
    if (!zip) {
        archiveLock_->Leave();
        return false;
    }
    unz_file_pos pos;
    pos.pos_in_zip_directory = zipPosInDirectory_;
    pos.num_of_file = zipFileNumber_;
    if (unzGoToFilePos(zip, &pos) != UNZ_OK) {
        archiveLock_->Leave();
        return false;
    }
    const int openResult = password.IsEmpty() ? unzOpenCurrentFile(zip)
                                              : unzOpenCurrentFilePassword(zip, password.AsCharPtr());
    if (openResult != UNZ_OK) {
        archiveLock_->Leave();
        return false;
    }
    const int count = unzReadCurrentFile(zip, buffer, numBytes);
    // Reports a checksum mismatch once the whole entry has been read.
    const int closeResult = unzCloseCurrentFile(zip);
    archiveLock_->Leave();
    return closeResult == UNZ_OK && count >= 0 && uint32_t(count) == numBytes;
}
