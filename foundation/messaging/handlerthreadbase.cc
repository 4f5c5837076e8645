#include "foundation/messaging/handlerthreadbase.h"

#include "foundation/messaging/batchmessage.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::HandlerThreadBase, "HTBS", Threading::Thread)

namespace Messaging {

HandlerThreadBase::HandlerThreadBase() = default;

HandlerThreadBase::~HandlerThreadBase() = default;

void HandlerThreadBase::AddMessage(const RefPtr<Message>&) {}

void HandlerThreadBase::CancelMessage(const RefPtr<Message>&) {}

void HandlerThreadBase::WaitForMessage(const RefPtr<Message>& msg) {
    // The event is auto-reset and signalled once per pass that handled anything: a stale
    // signal costs one more check, and a signal given before this wait is not lost.
    while (!msg->Handled()) messageHandledEvent_.Wait();
}

void HandlerThreadBase::AttachHandler(const RefPtr<Handler>& handler) {
    handlerLock_.Enter();
    handlers_.Append(handler);
    handlerLock_.Leave();
}

void HandlerThreadBase::RemoveHandler(const RefPtr<Handler>& handler) {
    handlerLock_.Enter();
    int32_t index = handlers_.FindIndex(handler);
    if (index >= 0) handlers_.EraseIndex(index);
    handlerLock_.Leave();
}

void HandlerThreadBase::ClearHandlers() {
    handlerLock_.Enter();
    handlers_.Clear();
    handlerLock_.Leave();
}

int32_t HandlerThreadBase::GetNumHandlers() {
    handlerLock_.Enter();
    int32_t count = handlers_.Size();
    handlerLock_.Leave();
    return count;
}

void HandlerThreadBase::WaitForHandlersOpened() { handlersOpenedEvent_.Wait(); }

void HandlerThreadBase::OpenHandlers() {
    handlerLock_.Enter();
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i]->Open();
    handlerLock_.Leave();
    handlersOpenedEvent_.Signal();
}

void HandlerThreadBase::CloseHandlers() {
    handlerLock_.Enter();
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i]->Close();
    handlerLock_.Leave();
}

void HandlerThreadBase::RunHandlersDoWork() {
    handlerLock_.Enter();
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        if (!handlers_[i]->IsOpen()) handlers_[i]->Open();
        handlers_[i]->DoWork();
    }
    handlerLock_.Leave();
}

bool HandlerThreadBase::ProcessDeferredMessages() {
    bool handledAny = false;
    for (int32_t i = deferredMessages_.Size() - 1; i >= 0; i--) {
        Message* msg = deferredMessages_[i].Get();
        if (msg->DeferredHandled()) {
            // The list's reference keeps the message alive until it leaves the list.
            msg->SetHandled();
            deferredMessages_.EraseIndex(i);
            handledAny = true;
        }
    }
    return handledAny;
}

void HandlerThreadBase::ClearDeferredMessages() { deferredMessages_.Clear(); }

bool HandlerThreadBase::HandleMessages(Array<RefPtr<Message>>& messages) {
    bool handledAny = false;
    handlerLock_.Enter();
    for (int32_t i = 0; i < messages.Size(); i++) {
        RefPtr<Message>& msg = messages[i];
        if (msg->CheckId(BatchMessage::Id)) {
            const Array<RefPtr<Message>>& inner = msg.Cast<BatchMessage>()->GetMessages();
            for (int32_t j = 0; j < inner.Size(); j++) HandleMessage(inner[j]);
            msg->SetHandled();
            handledAny = true;
        } else {
            handledAny = HandleMessage(msg) || handledAny;
        }
        // Let go of it at once: a sender that has seen it handled and dropped its own
        // reference meanwhile would otherwise have it freed here, on this thread, only
        // after the rest of the batch.
        msg = nullptr;
    }
    handlerLock_.Leave();
    return handledAny;
}

bool HandlerThreadBase::HandleMessage(const RefPtr<Message>& msg) {
    bool taken = false;
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        if (!handlers_[i]->IsOpen()) handlers_[i]->Open();
        if (handlers_[i]->HandleMessage(msg)) {
            taken = true;
            break;
        }
    }
    if (!taken) return false;
    if (msg->IsDeferred()) {
        // The handler finishes it later; ProcessDeferredMessages marks it handled then.
        deferredMessages_.Append(msg);
        return false;
    }
    msg->SetHandled();
    return true;
}

}  // namespace Messaging
