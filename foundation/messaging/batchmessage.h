// BatchMessage: many messages in one queue entry, so a sender posts one batch per frame
// to a handler thread instead of many entries. The thread offers each carried message to
// its handlers in order and then marks the batch handled.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"

namespace Messaging {

class BatchMessage : public Message {
    VANTRIS_DECLARE_CLASS(BatchMessage)
    VANTRIS_DECLARE_MSGID

    BatchMessage();

    void AddMessage(const RefPtr<Message>& msg) { messages_.Append(msg); }
    const Array<RefPtr<Message>>& GetMessages() const { return messages_; }

private:
    Array<RefPtr<Message>> messages_;
};

}  // namespace Messaging
