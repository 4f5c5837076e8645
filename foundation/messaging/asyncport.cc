#include "foundation/messaging/asyncport.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::AsyncPort, "ASPT", Core::RefCounted)

namespace Messaging {

AsyncPort::AsyncPort() = default;

AsyncPort::~AsyncPort() {
    // Only this class's Close can run here: a subclass's part is already gone.
    if (isOpen_) AsyncPort::Close();
    handlerThread_ = nullptr;
}

void AsyncPort::AttachHandler(const RefPtr<Handler>& handler) { handlerThread_->AttachHandler(handler); }

void AsyncPort::RemoveHandler(const RefPtr<Handler>& handler) { handlerThread_->RemoveHandler(handler); }

bool AsyncPort::Open() {
    // A thread that could not be started would never open its handlers: the port stays closed.
    if (!handlerThread_.IsValid() || !handlerThread_->Start()) return false;
    handlerThread_->WaitForHandlersOpened();
    isOpen_ = true;
    return true;
}

void AsyncPort::Close() {
    if (!handlerThread_.IsValid()) return;
    handlerThread_->Stop();
    handlerThread_->ClearHandlers();
    isOpen_ = false;
}

void AsyncPort::Send(const RefPtr<Message>& msg) {
    if (isOpen_) handlerThread_->AddMessage(msg);
}

void AsyncPort::SendWait(const RefPtr<Message>& msg) {
    Send(msg);
    Wait(msg);
}

void AsyncPort::Wait(const RefPtr<Message>& msg) {
    if (msg->Handled() || !isOpen_) return;
    handlerThread_->WaitForMessage(msg);
}

void AsyncPort::Cancel(const RefPtr<Message>& msg) { handlerThread_->CancelMessage(msg); }

}  // namespace Messaging
