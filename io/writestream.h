// IO::WriteStream: asks the IO thread to write the whole contents of the message's stream
// to the file of the URI; the result is true only when every byte was written.
#pragma once

#include "foundation/core/ptr.h"
#include "io/iomessage.h"
#include "io/stream.h"

namespace IO {

class WriteStream : public IOMessage {
    VANTRIS_DECLARE_CLASS(WriteStream)
    VANTRIS_DECLARE_MSGID

    WriteStream();
    ~WriteStream() override;

    void SetStream(const RefPtr<Stream>& stream) { stream_ = stream; }
    const RefPtr<Stream>& GetStream() const { return stream_; }

private:
    RefPtr<Stream> stream_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::WriteStream);
