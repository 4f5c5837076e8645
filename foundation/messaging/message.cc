/*
 * Registers the base message class and its id, starts each message unhandled and not deferred, and
 * leaves Encode and Decode empty.
 */
#include "foundation/messaging/message.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::Message, "MSG_", Core::RefCounted)
VANTRIS_IMPLEMENT_MSGID(Messaging::Message)

namespace Messaging {

Message::Message() : handled_(0), deferred_(false), deferredHandled_(false) {}

void Message::Encode(void* /*target*/) const {}

void Message::Decode(void* /*source*/) {}

}  // namespace Messaging
