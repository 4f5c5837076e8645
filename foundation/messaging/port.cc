#include "foundation/messaging/port.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::Port, "PORT", Core::RefCounted)

namespace Messaging {

Port::Port() {}

Port::~Port() {}

void Port::RegisterAcceptedMessages() {}

void Port::Send(const RefPtr<Message>& msg) {
    // Every handler sees every message, whatever the earlier ones answered; the size is
    // re-read each step because a handler may attach or remove handlers.
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        if (handlers_[i]->HandleMessage(msg)) {
            msg->SetHandled();
        }
    }
}

void Port::HandleMessage(const RefPtr<Message>& /*msg*/) {}

void Port::RegisterMessage(const Messaging::Id& id) { InsertAcceptedId(&id); }

void Port::InsertAcceptedId(MessageId id) {
    if (acceptedMessages_.BinarySearchIndex(id) == -1) {
        acceptedMessages_.InsertSorted(id);
    }
}

void Port::AttachHandler(const RefPtr<Handler>& handler) {
    handlers_.Append(handler);
    handler->Open();
}

void Port::RemoveHandler(const RefPtr<Handler>& handler) {
    const int32_t index = handlers_.FindIndex(handler);
    if (index == -1) {
        return;
    }
    // Keep the handler alive across Close even when the list held its last reference.
    RefPtr<Handler> keep = handler;
    keep->Close();
    handlers_.EraseIndex(handlers_.FindIndex(keep));
}

void Port::RemoveAllHandlers() {
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        if (handlers_[i]->IsOpen()) {
            handlers_[i]->Close();
        }
    }
    handlers_.Clear();
}

}  // namespace Messaging
