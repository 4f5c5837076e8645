/*
 * Gives the base behaviour subclasses fall back on: no reading, writing, seeking or mapping, size
 * and position 0, and end of stream always true; Open, Close, Map and Unmap only set the flags
 * that IsOpen and IsMapped report.
 */
#include "io/stream.h"

VANTRIS_IMPLEMENT_CLASS(IO::Stream, "STRM", Core::RefCounted);

namespace IO {

// A new stream defaults to read access and a sequential pattern.
Stream::Stream()
    : accessMode_(ReadAccess), accessPattern_(Sequential), isOpen_(false), isMapped_(false) {}

Stream::~Stream() {}

bool Stream::CanRead() const { return false; }
bool Stream::CanWrite() const { return false; }
bool Stream::CanSeek() const { return false; }
bool Stream::CanBeMapped() const { return false; }
void Stream::SetSize(Size) {}
Stream::Size Stream::GetSize() const { return 0; }
Stream::Position Stream::GetPosition() const { return 0; }

bool Stream::Open() {
    isOpen_ = true;
    return true;
}

void Stream::Close() { isOpen_ = false; }

bool Stream::Write(const void*, Size) { return false; }
Stream::Size Stream::Read(void*, Size) { return 0; }
void Stream::Seek(Offset, SeekOrigin) {}
void Stream::Flush() {}
bool Stream::Eof() const { return true; }

void* Stream::Map() {
    isMapped_ = true;
    return nullptr;
}

void Stream::Unmap() { isMapped_ = false; }

}  // namespace IO
