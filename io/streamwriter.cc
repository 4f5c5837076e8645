#include "io/streamwriter.h"

VANTRIS_IMPLEMENT_CLASS(IO::StreamWriter, "STWR", Core::RefCounted);

namespace IO {

StreamWriter::StreamWriter() : isOpen_(false), streamWasOpen_(false) {}

StreamWriter::~StreamWriter() { stream_ = nullptr; }

bool StreamWriter::Open() {
    // Opening without a stream is a caller error; fail instead of dereferencing null.
    if (!stream_.IsValid()) return false;
    if (stream_->IsOpen()) {
        streamWasOpen_ = true;
        isOpen_ = true;
        return true;
    }
    streamWasOpen_ = false;
    stream_->SetAccessMode(Stream::WriteAccess);
    isOpen_ = stream_->Open();
    return isOpen_;
}

void StreamWriter::Close() {
    if (!streamWasOpen_ && stream_.IsValid() && stream_->IsOpen()) stream_->Close();
    isOpen_ = false;
}

}  // namespace IO
