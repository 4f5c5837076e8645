#include "io/streamreader.h"

#include "io/streamuse.h"

VANTRIS_IMPLEMENT_CLASS(IO::StreamReader, "STRR", Core::RefCounted);

namespace IO {

StreamReader::StreamReader() : isOpen_(false), streamWasOpen_(false) {}

StreamReader::~StreamReader() { stream_ = nullptr; }

bool StreamReader::Open() {
    // Opening without a stream is a caller error; fail instead of dereferencing null.
    if (!stream_.IsValid()) return false;
    isOpen_ = StreamUse::OpenUnlessOpen(*stream_, Stream::ReadAccess, streamWasOpen_);
    return isOpen_;
}

void StreamReader::Close() {
    StreamUse::CloseIfOpened(stream_.Get(), streamWasOpen_);
    isOpen_ = false;
}

}  // namespace IO
