// Audio::Win32AudioInterface: the main thread's side of the audio thread ("AudioInterface
// Thread"). An asynchronous port that owns the thread and the pending batch into which the
// sound manager puts a frame's audio messages; FlushBatch posts it once per frame. Screens
// send single messages directly (Send, SendWait) through the process-wide instance.
#pragma once

#include <atomic>

#include "foundation/interface/interfacebase.h"
#include "foundation/messaging/batchmessage.h"

namespace Audio {

class Win32AudioHandler;

class Win32AudioInterface : public Interface::InterfaceBase {
    VANTRIS_DECLARE_CLASS(Win32AudioInterface)

    /// Publishes the process-wide instance.
    Win32AudioInterface();
    /// Clears the instance.
    ~Win32AudioInterface() override;

    static Win32AudioInterface* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

    /// Starts the audio thread (100 ms wake-up) with one Win32AudioHandler; returns once
    /// the handler is open, that is once the sound device was opened or found missing.
    /// False (with a warning) when the thread could not be started.
    bool Open() override;
    /// Stops the thread; the pending batch is dropped unsent.
    void Close() override;
    /// Appends the message to the pending batch; nothing while the interface is closed.
    void QueueMessage(const RefPtr<Messaging::Message>& msg);
    /// Posts the pending batch and starts the next one; an empty batch, which only wakes the
    /// thread for its update, stays pending while the thread holds every kept batch.
    void FlushBatch();
    const RefPtr<Messaging::BatchMessage>& GetPendingBatch() const { return pendingBatch_; }
    /// Whether sound output works, as the audio thread answers Audio::IsAudioAvailable, read
    /// without a round trip (the answer is fixed when the thread opens); false while closed.
    bool IsSoundAvailable() const;

    /// Wait time-out of the audio thread in seconds.
    static constexpr double kWaitTimeout = 0.1;

private:
    static std::atomic<Win32AudioInterface*> instance_;
    RefPtr<Messaging::BatchMessage> pendingBatch_;
    Array<RefPtr<Messaging::BatchMessage>> keptBatches_;  // posted batches, used again when free
    RefPtr<Win32AudioHandler> handler_;            // runs on the audio thread; read only through atomics
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::Win32AudioInterface);
