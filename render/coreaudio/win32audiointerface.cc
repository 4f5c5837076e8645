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
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool Win32AudioInterface::Open() {
    RefPtr<Messaging::BlockingHandlerThread> thread = Messaging::BlockingHandlerThread::Create();
    thread->SetName("AudioInterface Thread");
    thread->SetWaitTimeout(int32_t(kWaitTimeout * 1000.0));
    RefPtr<Win32AudioHandler> handler = Win32AudioHandler::Create();
    thread->AttachHandler(handler.Get());
    SetHandlerThread(thread.Get());
    pendingBatch_ = Messaging::BatchMessage::Create();
    if (!Interface::InterfaceBase::Open()) {
        Warning("Audio::Win32AudioInterface::Open(): the audio thread could not be started; the game plays without sound\n");
        return false;
    }
    return true;
}

void Win32AudioInterface::Close() {
    Messaging::AsyncPort::Close();
    pendingBatch_ = nullptr;
    spareBatch_ = nullptr;
}

void Win32AudioInterface::QueueMessage(const RefPtr<Messaging::Message>& msg) {
    if (pendingBatch_) pendingBatch_->AddMessage(msg);
}

void Win32AudioInterface::FlushBatch() {
    if (!pendingBatch_ || !IsOpen()) return;
    // The posted batch is never touched again here: another takes its place at once, the
    // one posted a frame before when the audio thread has let go of it (a batch a frame,
    // without a new message each time).
    Send(pendingBatch_.Get());
    RefPtr<Messaging::BatchMessage> posted = pendingBatch_;
    if (spareBatch_ && spareBatch_->GetRefCount() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        spareBatch_->Reset();
        pendingBatch_ = spareBatch_;
    } else {
        pendingBatch_ = Messaging::BatchMessage::Create();
    }
    spareBatch_ = posted;
}

}  // namespace Audio
