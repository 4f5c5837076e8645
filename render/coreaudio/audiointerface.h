// Audio::AudioInterface: the portable twin of Win32AudioInterface: the same audio thread
// ("AudioInterface Thread", 100 ms wake-up) and pending batch, with an AudioHandler and a
// process-wide instance of its own. Nothing in the game creates it; senders that go
// through its instance send only while one exists.
#pragma once

#include <atomic>

#include "foundation/interface/interfacebase.h"
#include "foundation/messaging/batchmessage.h"

namespace Audio {

class AudioInterface : public Interface::InterfaceBase {
    VANTRIS_DECLARE_CLASS(AudioInterface)

    AudioInterface();
    ~AudioInterface() override;

    static AudioInterface* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

    bool Open() override;
    void Close() override;
    void QueueMessage(const RefPtr<Messaging::Message>& msg);
    void FlushBatch();
    const RefPtr<Messaging::BatchMessage>& GetPendingBatch() const { return pendingBatch_; }

private:
    static std::atomic<AudioInterface*> instance_;
    RefPtr<Messaging::BatchMessage> pendingBatch_;
    Array<RefPtr<Messaging::BatchMessage>> keptBatches_;  // posted batches, used again when free
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::AudioInterface);
