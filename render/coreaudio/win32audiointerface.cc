/*
 * Runs the main thread's side of the audio thread. The constructor publishes the process-wide
 * instance, and the destructor closes the interface and withdraws that instance. Open builds a
 * blocking handler thread with one Win32AudioHandler, sets up the pending batch and the kept
 * batches, then starts the thread through InterfaceBase::Open. QueueMessage appends to the pending
 * batch. FlushBatch, called once per frame, sends that batch and takes the next one from the kept
 * set.
 */
#include "render/coreaudio/win32audiointerface.h"

#include <atomic>

#include "foundation/messaging/blockinghandlerthread.h"
#include "render/coreaudio/win32audiohandler.h"

VANTRIS_IMPLEMENT_CLASS(Audio::Win32AudioInterface, "WUDI", Interface::InterfaceBase)

namespace Audio {

std::atomic<Win32AudioInterface*> Win32AudioInterface::instance_{nullptr};

Win32AudioInterface::Win32AudioInterface() { instance_.store(this, std::memory_order_release); }

Win32AudioInterface::~Win32AudioInterface() {
    if (IsOpen()) Win32AudioInterface::Close();
    Win32AudioInterface* self = this;
    // The instance is cleared only if it still points at this object, so an instance that replaced
    // it stays published.
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool Win32AudioInterface::Open() {
    RefPtr<Messaging::BlockingHandlerThread> thread = Messaging::BlockingHandlerThread::Create();
    thread->SetName("AudioInterface Thread");
    // The timeout is given in milliseconds: 0.1 s * 1000 = 100 ms.
    thread->SetWaitTimeout(int32_t(kWaitTimeout * 1000.0));
    RefPtr<Win32AudioHandler> handler = Win32AudioHandler::Create();
    thread->AttachHandler(handler.Get());
    handler_ = handler;
    SetHandlerThread(thread.Get());
    pendingBatch_ = Messaging::BatchMessage::Create();
    Messaging::BatchMessage::KeepSpareBatches(keptBatches_);
    // Failure leaves the handler and batches set up. IsSoundAvailable still reads false because
    // IsOpen is false.
    if (!Interface::InterfaceBase::Open()) {
        Warning("Audio::Win32AudioInterface::Open(): the audio thread could not be started; the game plays without sound\n");
        return false;
    }
    return true;
}

void Win32AudioInterface::Close() {
    // The port and its thread close first, so the handler is no longer in use when its reference
    // is dropped.
    Messaging::AsyncPort::Close();
    pendingBatch_ = nullptr;
    keptBatches_.Clear();
    handler_ = nullptr;
}

bool Win32AudioInterface::IsSoundAvailable() const { return IsOpen() && handler_ && handler_->IsAvailable(); }

void Win32AudioInterface::QueueMessage(const RefPtr<Messaging::Message>& msg) {
    if (pendingBatch_) pendingBatch_->AddMessage(msg);
}

void Win32AudioInterface::FlushBatch() {
    if (!pendingBatch_ || !IsOpen()) return;
    // An empty batch only wakes the thread for its update. While the thread holds every kept
    // batch it has a batch to wake for already, and posting would take a new one.
    if (pendingBatch_->GetMessages().IsEmpty() && !Messaging::BatchMessage::HasFreeBatch(keptBatches_)) return;
    Send(pendingBatch_.Get());
    // The sent batch now belongs to the thread. TakeNextBatch puts a fresh or freed kept batch
    // into pendingBatch_.
    Messaging::BatchMessage::TakeNextBatch(pendingBatch_, keptBatches_);
}

}  // namespace Audio
