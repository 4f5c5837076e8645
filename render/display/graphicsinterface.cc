/*
 * Keeps one process-wide pointer, set by the most recently constructed interface and cleared only
 * by that interface's destructor. Opening, frames and messages are forwarded to the handler, and
 * nothing happens while there is none.
 */
#include "render/display/graphicsinterface.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::GraphicsInterface, "GRIF", Core::RefCounted)

namespace Graphics {

GraphicsInterface* GraphicsInterface::instance_ = nullptr;

GraphicsInterface::GraphicsInterface() { instance_ = this; }

GraphicsInterface::~GraphicsInterface() {
    if (handler_) Close();
    if (instance_ == this) instance_ = nullptr;
}

void GraphicsInterface::Open() {
    handler_ = GraphicsHandler::Create();
    handler_->Open();
}

void GraphicsInterface::Close() {
    if (!handler_) return;
    handler_->Close();
    handler_ = nullptr;
}

void GraphicsInterface::DoWork() {
    if (handler_) handler_->DoWork();
}

void GraphicsInterface::Send(const RefPtr<Messaging::Message>& msg) {
    if (handler_) handler_->HandleMessage(msg);
}

// The handled flag is set whether or not a handler took the message.
void GraphicsInterface::SendWait(const RefPtr<Messaging::Message>& msg) {
    Send(msg);
    msg->SetHandled();
}

}  // namespace Graphics
