// IO::StreamReader: base of every reader (text, binary, XML, spreadsheet). Holds the stream
// and opens it only when it is not open yet, closing it only when it opened it itself, so
// one stream can be handed from reader to reader or kept open by its owner.
#pragma once

#include "foundation/core/rttimacros.h"
#include "io/stream.h"

namespace IO {

class StreamReader : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(StreamReader)

    StreamReader();
    /// Releases the stream reference; closes nothing (derived classes close when open).
    ~StreamReader() override;

    /// Opens the stream for reading unless it is open already. A caller must set a stream
    /// first; without one Open fails.
    virtual bool Open();
    /// Closes the stream only when this reader opened it.
    virtual void Close();

    /// Keeps the stream; opens or closes nothing.
    void SetStream(const RefPtr<Stream>& stream) { stream_ = stream; }
    const RefPtr<Stream>& GetStream() const { return stream_; }
    bool HasStream() const { return stream_.IsValid(); }
    bool IsOpen() const { return isOpen_; }
    /// The stream's end test.
    bool Eof() const { return stream_->Eof(); }

protected:
    RefPtr<Stream> stream_;
    bool isOpen_;
    bool streamWasOpen_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::StreamReader);
