/*
 * Base receiver: Open and Close only flip the open flag that handler threads test before use, and
 * HandleMessage declines all messages.
 */
#include "foundation/messaging/handler.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::Handler, "MHDL", Core::RefCounted)

namespace Messaging {

Handler::Handler() : isOpen_(false) {}

void Handler::Open() { isOpen_ = true; }

void Handler::Close() { isOpen_ = false; }

bool Handler::HandleMessage(const RefPtr<Message>& /*msg*/) { return false; }

void Handler::DoWork() {}

}  // namespace Messaging
