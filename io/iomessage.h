// IO::IOMessage: base of the IO requests that the IO thread performs (IO::IoInterface):
// the URI to work on and the outcome, written by the IO thread before the message is
// marked handled. Created through the class factory.
#pragma once

#include "foundation/messaging/message.h"
#include "io/uri.h"

namespace IO {

class IOMessage : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(IOMessage)
    VANTRIS_DECLARE_MSGID

    IOMessage();
    ~IOMessage() override;

    void SetURI(const URI& uri) { uri_ = uri; }
    const URI& GetURI() const { return uri_; }
    void SetResult(bool result) { result_ = result; }
    /// False until the IO thread reports success.
    bool GetResult() const { return result_; }

private:
    URI uri_;
    bool result_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::IOMessage);
