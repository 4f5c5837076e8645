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

    /// How many posted batches a sender keeps for reuse at most (two are made when it opens).
    static constexpr int32_t MaxKeptBatches = 8;

    /// Fills `kept` with two batches to reuse, so posting allocates nothing from the start.
    static void KeepSpareBatches(Array<RefPtr<BatchMessage>>& kept);
    /// True when a batch of `kept` is free: its receiver has let go of it.
    static bool HasFreeBatch(const Array<RefPtr<BatchMessage>>& kept);
    /// Called right after `pending` was posted: `pending` becomes a free batch of `kept`,
    /// else a new one, and the posted batch takes its place in `kept` (joins it while it
    /// holds fewer than MaxKeptBatches). A batch a frame without a new message each time,
    /// and the posted batch is never touched again by the sender until it is free.
    static void TakeNextBatch(RefPtr<BatchMessage>& pending, Array<RefPtr<BatchMessage>>& kept);

private:
    Array<RefPtr<Message>> messages_;
};

}  // namespace Messaging
