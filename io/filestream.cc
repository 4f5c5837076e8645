#include "io/filestream.h"

#include <cstring>

#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(IO::FileStream, "FSTR", IO::Stream);

namespace IO {

FileStream::FileStream() : handle_(nullptr), mappedContent_(nullptr) {}

FileStream::~FileStream() {
    if (IsOpen()) Close();
}

bool FileStream::CanRead() const { return true; }
bool FileStream::CanWrite() const { return true; }
bool FileStream::CanSeek() const { return true; }
bool FileStream::CanBeMapped() const { return true; }

Stream::Size FileStream::GetSize() const {
    // While mapped, the size is the mapped buffer's: a reader walking the buffer must not
    // run past it when the file grew meanwhile.
    if (IsMapped() && mappedContent_) return mappedSize_;
    return handle_ ? Win360FSWrapper::GetFileSize(handle_) : 0;
}

Stream::Size FileStream::GetSizeAtOpen() const {
    return handle_ ? Win360FSWrapper::GetSizeAtOpen(handle_) : 0;
}

Stream::Position FileStream::GetPosition() const {
    return handle_ ? Win360FSWrapper::Tell(handle_) : 0;
}

bool FileStream::Open() {
    Stream::Open();
    const URI& uri = GetURI();
    // Without a host the file-system path is the local path itself: nothing to build.
    handle_ = uri.Host().IsEmpty()
                  ? Win360FSWrapper::OpenFile(uri.LocalPath(), GetAccessMode(), GetAccessPattern())
                  : Win360FSWrapper::OpenFile(uri.GetHostAndLocalPath(), GetAccessMode(), GetAccessPattern());
    if (!handle_) {
        Stream::Close();
        return false;
    }
    // An appending stream starts at the end.
    untouched_ = GetAccessMode() != AppendAccess;
    return true;
}

void FileStream::Close() {
    if (IsMapped()) Unmap();
    if (handle_) {
        Win360FSWrapper::CloseFile(handle_);
        handle_ = nullptr;
    }
    Stream::Close();
}

bool FileStream::Write(const void* ptr, Size numBytes) {
    if (numBytes <= 0) return true;
    if (!handle_) return false;
    untouched_ = false;
    return Win360FSWrapper::Write(handle_, ptr, numBytes);
}

Stream::Size FileStream::Read(void* ptr, Size numBytes) {
    if (!handle_ || numBytes <= 0) return 0;
    untouched_ = false;
    return Win360FSWrapper::Read(handle_, ptr, numBytes);
}

void FileStream::Seek(Offset offset, SeekOrigin origin) {
    if (!handle_) return;
    untouched_ = false;
    Win360FSWrapper::Seek(handle_, offset, origin);
}

void FileStream::Flush() {
    if (handle_) Win360FSWrapper::Flush(handle_);
}

bool FileStream::Eof() const { return handle_ ? Win360FSWrapper::Eof(handle_) : true; }

void* FileStream::Map() {
    // A second Map without Unmap would leak the first buffer: hand out the same one.
    if (IsMapped() && mappedContent_) return mappedContent_;
    // A stream just opened already knows its size and stands at the start: no second
    // status call and no seek (a file mapped as it is opened, as models and pictures are).
    const bool fresh = untouched_;
    const Size size = fresh ? GetSizeAtOpen() : GetSize();
    mappedContent_ = Memory::Alloc(Memory::ScratchHeap, size_t(size > 0 ? size : 0));
    mappedSize_ = size > 0 ? size : 0;
    if (!fresh) Seek(0, Begin);
    const Size count = Read(mappedContent_, size);
    if (count < size) {
        // A file that shrank since its size was read: the rest of the buffer stays zero
        // rather than holding stale heap bytes.
        Warning("IO::FileStream::Map(): read %d of %d bytes of '%s'!\n", count, size,
                GetURI().AsString().AsCharPtr());
        memset(static_cast<char*>(mappedContent_) + count, 0, size_t(size - count));
    }
    Stream::Map();
    return mappedContent_;
}

void FileStream::Unmap() {
    Stream::Unmap();
    Memory::Free(Memory::ScratchHeap, mappedContent_);
    mappedContent_ = nullptr;
}

}  // namespace IO
