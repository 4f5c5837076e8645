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
    /// Empties the batch for another round (its list keeps its room) and clears the
    /// handled flag. Only for a batch no thread holds any more.
    void Reset() {
        messages_.Clear();
        ClearHandled();
    }

    /// Called right after `pending` was posted: `pending` becomes the batch to fill next,
    /// which is `spare` (the batch posted the time before) once its receiver has let go of
    /// it, else a new one; the posted batch becomes the spare. A batch a frame, without a
    /// new message each time, and the posted batch is never touched again by the sender.
    static void TakeNextBatch(RefPtr<BatchMessage>& pending, RefPtr<BatchMessage>& spare);

private:
    Array<RefPtr<Message>> messages_;
};

}  // namespace Messaging
