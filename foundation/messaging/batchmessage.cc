/*
 * Lets a sender reuse its posted batches. It keeps a small pool, and a batch is free once the
 * pool's reference is the only one left. TakeNextBatch swaps the batch just posted into the pool
 * and hands back a free batch (reset) or a new one.
 */
#include "foundation/messaging/batchmessage.h"

#include <atomic>

VANTRIS_IMPLEMENT_CLASS(Messaging::BatchMessage, "MSGB", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Messaging::BatchMessage)

namespace Messaging {

BatchMessage::BatchMessage() : messages_(256, 256) {}

void BatchMessage::KeepSpareBatches(Array<RefPtr<BatchMessage>>& kept) {
    kept.Clear();
    kept.Reserve(MaxKeptBatches);
    for (int32_t i = 0; i < 2; i++) kept.Append(BatchMessage::Create());
}

namespace {
int32_t FindFreeBatch(const Array<RefPtr<BatchMessage>>& kept) {
    for (int32_t i = 0; i < kept.Size(); i++)
        if (kept[i]->GetRefCount() == 1) return i;
    return -1;
}
}  // namespace

bool BatchMessage::HasFreeBatch(const Array<RefPtr<BatchMessage>>& kept) { return FindFreeBatch(kept) != -1; }

void BatchMessage::TakeNextBatch(RefPtr<BatchMessage>& pending, Array<RefPtr<BatchMessage>>& kept) {
    RefPtr<BatchMessage> posted = pending;
    const int32_t index = FindFreeBatch(kept);
    if (index != -1) {
        // The receiver's release of its reference happens before our reuse of the batch.
        std::atomic_thread_fence(std::memory_order_acquire);
        pending = kept[index];
        pending->Reset();
        kept[index] = posted;
    } else {
        pending = BatchMessage::Create();
        // With a full pool the sender drops the posted batch here; the receiver's release then
        // frees it.
        if (kept.Size() < MaxKeptBatches) kept.Append(posted);
    }
}

}  // namespace Messaging
