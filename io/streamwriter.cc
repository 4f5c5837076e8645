#include "io/streamwriter.h"

#include "io/streamuse.h"

VANTRIS_IMPLEMENT_CLASS(IO::StreamWriter, "STWR", Core::RefCounted);

namespace IO {

StreamWriter::StreamWriter() : isOpen_(false), streamWasOpen_(false) {}

StreamWriter::~StreamWriter() { stream_ = nullptr; }

bool StreamWriter::Open() {
    // Opening without a stream is a caller error; fail instead of dereferencing null.
    if (!stream_.IsValid()) return false;
    isOpen_ = StreamUse::OpenUnlessOpen(*stream_, Stream::WriteAccess, streamWasOpen_);
    return isOpen_;
}

void StreamWriter::Close() {
    StreamUse::CloseIfOpened(stream_.Get(), streamWasOpen_);
    isOpen_ = false;
}

}  // namespace IO
