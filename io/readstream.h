// IO::ReadStream: asks the IO thread to read the whole file of the URI into the message's
// stream (normally an empty IO::MemoryStream). Once handled with result true, the stream is
// closed, sized to the file, holds its bytes and carries the URI.
#pragma once

#include "foundation/core/ptr.h"
#include "io/iomessage.h"
#include "io/stream.h"

namespace IO {

class ReadStream : public IOMessage {
    VANTRIS_DECLARE_CLASS(ReadStream)
    VANTRIS_DECLARE_MSGID

    ReadStream();
    ~ReadStream() override;

    void SetStream(const RefPtr<Stream>& stream) { stream_ = stream; }
    const RefPtr<Stream>& GetStream() const { return stream_; }

private:
    RefPtr<Stream> stream_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::ReadStream);
