#include "io/streamreader.h"

VANTRIS_IMPLEMENT_CLASS(IO::StreamReader, "STRR", Core::RefCounted);

namespace IO {

StreamReader::StreamReader() : isOpen_(false), streamWasOpen_(false) {}

StreamReader::~StreamReader() { stream_ = nullptr; }

bool StreamReader::Open() {
    // Opening without a stream is a caller error; fail instead of dereferencing null.
    if (!stream_.IsValid()) return false;
    if (stream_->IsOpen()) {
        streamWasOpen_ = true;
        isOpen_ = true;
        return true;
    }
    streamWasOpen_ = false;
    stream_->SetAccessMode(Stream::ReadAccess);
    isOpen_ = stream_->Open();
    return isOpen_;
}

void StreamReader::Close() {
    if (!streamWasOpen_ && stream_.IsValid() && stream_->IsOpen()) stream_->Close();
    isOpen_ = false;
}

}  // namespace IO
