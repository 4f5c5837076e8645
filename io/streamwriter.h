// IO::StreamWriter: base of the text and XML writers. Holds the stream and opens it for
// writing only when it is not open yet (a file stream then creates or truncates its file),
// closing it only when it opened it itself.
#pragma once

#include "foundation/core/rttimacros.h"
#include "io/stream.h"

namespace IO {

class StreamWriter : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(StreamWriter)

    StreamWriter();
    /// Releases the stream reference; closes nothing (derived classes close when open).
    ~StreamWriter() override;

    /// Opens the stream for writing unless it is open already. A caller must set a stream
    /// first; without one Open fails.
    virtual bool Open();
    /// Closes the stream only when this writer opened it.
    virtual void Close();

    /// Keeps the stream; opens or closes nothing.
    void SetStream(const RefPtr<Stream>& stream) { stream_ = stream; }
    const RefPtr<Stream>& GetStream() const { return stream_; }
    bool HasStream() const { return stream_.IsValid(); }
    bool IsOpen() const { return isOpen_; }

protected:
    RefPtr<Stream> stream_;
    bool isOpen_;
    bool streamWasOpen_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::StreamWriter);
