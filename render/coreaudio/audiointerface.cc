/*
 * Starts the audio thread with an AudioHandler and gathers messages into a pending batch that
 * FlushBatch posts to that thread. Each constructor sets the process-wide instance pointer, and
 * only the destructor of the interface it still names clears it. QueueMessage and FlushBatch do
 * nothing before Open has created the pending batch or after Close has dropped it.
 */
#include "render/coreaudio/audiointerface.h"

#include <atomic>

#include "foundation/messaging/blockinghandlerthread.h"
#include "render/coreaudio/audiohandler.h"
#include "render/coreaudio/win32audiointerface.h"

VANTRIS_IMPLEMENT_CLASS(Audio::AudioInterface, "AUDI", Interface::InterfaceBase)

namespace Audio {

std::atomic<AudioInterface*> AudioInterface::instance_{nullptr};

// A later instance replaces an earlier one as the process-wide instance.
AudioInterface::AudioInterface() { instance_.store(this, std::memory_order_release); }

AudioInterface::~AudioInterface() {
    if (IsOpen()) AudioInterface::Close();
    AudioInterface* self = this;
    // Clears the pointer only if it still names this object, so destroying an older instance
    // leaves a newer one registered.
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool AudioInterface::Open() {
    RefPtr<Messaging::BlockingHandlerThread> thread = Messaging::BlockingHandlerThread::Create();
    thread->SetName("AudioInterface Thread");
    // The wait timeout constant is in seconds, while the thread takes milliseconds.
    thread->SetWaitTimeout(int32_t(Win32AudioInterface::kWaitTimeout * 1000.0));
    RefPtr<AudioHandler> handler = AudioHandler::Create();
    thread->AttachHandler(handler.Get());
    SetHandlerThread(thread.Get());
    pendingBatch_ = Messaging::BatchMessage::Create();
    Messaging::BatchMessage::KeepSpareBatches(keptBatches_);
    if (!Interface::InterfaceBase::Open()) {
        Warning("Audio::AudioInterface::Open(): the audio thread could not be started; the game plays without sound\n");
        return false;
    }
    return true;
}

void AudioInterface::Close() {
    Messaging::AsyncPort::Close();
    pendingBatch_ = nullptr;
    keptBatches_.Clear();
}

void AudioInterface::QueueMessage(const RefPtr<Messaging::Message>& msg) {
    if (pendingBatch_) pendingBatch_->AddMessage(msg);
}

void AudioInterface::FlushBatch() {
    if (!pendingBatch_ || !IsOpen()) return;
    // An empty batch only wakes the thread for its update. While the thread holds every kept
    // batch it has a batch to wake for already, and posting would take a new one.
    if (pendingBatch_->GetMessages().IsEmpty() && !Messaging::BatchMessage::HasFreeBatch(keptBatches_)) return;
    Send(pendingBatch_.Get());
    Messaging::BatchMessage::TakeNextBatch(pendingBatch_, keptBatches_);
}

}  // namespace Audio
