#include "foundation/messaging/batchmessage.h"

#include <atomic>

VANTRIS_IMPLEMENT_CLASS(Messaging::BatchMessage, "MSGB", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Messaging::BatchMessage)

namespace Messaging {

BatchMessage::BatchMessage() : messages_(256, 256) {}

void BatchMessage::TakeNextBatch(RefPtr<BatchMessage>& pending, RefPtr<BatchMessage>& spare) {
    RefPtr<BatchMessage> posted = pending;
    if (spare && spare->GetRefCount() == 1) {
        // The receiver's release of its reference happens before our reuse of the batch.
        std::atomic_thread_fence(std::memory_order_acquire);
        spare->Reset();
        pending = spare;
    } else {
        pending = BatchMessage::Create();
    }
    spare = posted;
}

}  // namespace Messaging
