/*
 * Opens a "zip" URI by finding its mounted archive through the archive file system, reading the
 * "file" query value and an optional "pwd" value, and decompressing the whole entry into a Stream
 * Data Heap buffer. After a successful Open, Read, Seek, Eof and Map work only on that buffer
 * through size_ and position_. Close frees the buffer and zeroes both counters, and Open calls it
 * on every failure path. MaskedURIText rebuilds the URI text with any password value hidden, and
 * each warning here prints the URI through it.
 */
#include "io/zipfilestream.h"

#include <cstring>

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"
#include "io/archivefilesystem.h"

VANTRIS_IMPLEMENT_CLASS(IO::ZipFileStream, "ZFST", IO::Stream);

namespace IO {

ZipFileStream::ZipFileStream() : size_(0), position_(0), buffer_(nullptr) {}

ZipFileStream::~ZipFileStream() {
    if (IsOpen()) Close();
}

bool ZipFileStream::CanRead() const { return true; }
bool ZipFileStream::CanWrite() const { return false; }
bool ZipFileStream::CanSeek() const { return true; }
bool ZipFileStream::CanBeMapped() const { return true; }
Stream::Size ZipFileStream::GetSize() const { return size_; }
Stream::Position ZipFileStream::GetPosition() const { return position_; }

bool ZipFileStream::Open() {
    if (GetAccessMode() != ReadAccess) {
        return false;
    }
    // The base is opened before any lookup, so every failure below can end in Close, which closes
    // the base again.
    Stream::Open();

    RefPtr<Archive> archive =
        ArchiveFileSystem::HasInstance() ? ArchiveFileSystem::Instance()->FindMountedArchive(GetURI()) : nullptr;
    if (archive.IsValid()) {
        const SortedMap<String, String> query = GetURI().GetQueryDictionary();
        const int32_t fileAt = query.FindIndex("file");
        if (fileAt != -1) {
            const int32_t pwdAt = query.FindIndex("pwd");
            const String password = pwdAt != -1 ? query.ValueAtIndex(pwdAt) : String();
            const ZipFileEntry* entry = archive->FindFileEntry(query.ValueAtIndex(fileAt));
            if (entry) {
                // The size comes from the archive: a damaged one must not make us
                // allocate whatever it claims.
                if (!entry->HasPlausibleSize()) {
                    Warning("ZipFileStream: could not read '%s' from the archive '%s': the size its directory "
                            "record gives is not believable\n",
                            MaskedURIText(GetURI()).AsCharPtr(), archive->GetURI().AsString().AsCharPtr());
                } else {
                    size_ = Size(entry->GetUncompressedSize());
                    position_ = 0;
                    buffer_ = static_cast<unsigned char*>(Memory::Alloc(Memory::StreamDataHeap, size_t(size_)));
                    ZipFileEntry::ReadFailure failure = ZipFileEntry::NoFailure;
                    // Read succeeds only with exactly size_ bytes and a matching checksum; on
                    // failure the buffer stays allocated until the Close below frees it.
                    if (entry->Read(buffer_, uint32_t(size_), password, &failure)) {
                        return true;
                    }
                    // The archive itself is sound (it mounted): name the entry and the fault.
                    Warning("ZipFileStream: could not read '%s' from the archive '%s': %s\n",
                            MaskedURIText(GetURI()).AsCharPtr(), archive->GetURI().AsString().AsCharPtr(),
                            ZipFileEntry::DescribeReadFailure(failure));
                }
            }
        }
    }
    // Reached when there is no archive, no "file" query value, no entry, an implausible size or a
    // failed read.
    Close();
    return false;
}

void ZipFileStream::Close() {
    Stream::Close();
    if (buffer_) {
        Memory::Free(Memory::StreamDataHeap, buffer_);
        buffer_ = nullptr;
    }
    size_ = 0;
    position_ = 0;
}

Stream::Size ZipFileStream::Read(void* ptr, Size numBytes) {
    const Size available = size_ - position_;
    const Size count = numBytes < available ? numBytes : available;
    // Example: size_ 100, position_ 90, numBytes 50 gives count 10 and leaves position_ at 100; a
    // later call gets 0.
    if (count <= 0 || !buffer_) {
        return 0;
    }
    std::memcpy(ptr, buffer_ + position_, size_t(count));
    position_ += count;
    return count;
}

void ZipFileStream::Seek(Offset offset, SeekOrigin origin) {
    // Computed in 64 bits so that no offset can overflow before the clamp.
    int64_t target = position_;
    // An unknown origin keeps target at position_, so only the clamp applies.
    switch (origin) {
        case Begin:
            target = offset;
            break;
        case Current:
            target = int64_t(position_) + offset;
            break;
        case End:
            target = int64_t(size_) + offset;
            break;
        default:
            break;
    }
    // Example with size_ 100: End with offset -150 gives -50, clamped to 0; Current +40 from 90
    // gives 130, clamped to 100.
    if (target < 0) target = 0;
    if (target > size_) target = size_;
    position_ = Position(target);
}

// After Close both counters are 0, so a closed stream also reports the end.
bool ZipFileStream::Eof() const { return position_ == size_; }

void* ZipFileStream::Map() {
    Stream::Map();
    // The caller gets the decompressed bytes themselves, not a copy; null while the stream is not
    // open.
    return buffer_;
}

void ZipFileStream::Unmap() { Stream::Unmap(); }

String ZipFileStream::MaskedURIText(const URI& uri) {
    const String& query = uri.Query();
    if (query.IsEmpty()) {
        return uri.AsString();
    }
    // Rebuild the query piece by piece ("&" separated). A piece whose key is "pwd" (the
    // first "="-separated token, as the query dictionary reads it) loses its value.
    String masked;
    const char* text = query.AsCharPtr();
    const int32_t length = query.Length();
    int32_t start = 0;
    // The "<=" keeps a last empty piece after a trailing "&", so "a&" is rebuilt as "a&" with its
    // separator intact.
    while (start <= length) {
        int32_t end = query.FindCharIndex('&', start);
        if (end == -1) end = length;
        const String piece = query.ExtractRange(start, end - start);
        Array<String> tokens;
        piece.Tokenize("=", tokens);
        // A piece "pwd" with no "=" is masked too and comes out as "pwd=***".
        if (tokens.Size() > 0 && tokens[0] == "pwd") {
            masked.Append("pwd=***");
        } else {
            masked.Append(piece);
        }
        if (end < length) {
            // Copies the one separator character from the original query text.
            masked.AppendRange(text + end, 1);
        }
        start = end + 1;
    }
    URI copy = uri;
    copy.SetQuery(masked);
    return copy.AsString();
}

}  // namespace IO
