#include "foundation/messaging/batchmessage.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::BatchMessage, "MSGB", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Messaging::BatchMessage)

namespace Messaging {

BatchMessage::BatchMessage() : messages_(256, 256) {}

}  // namespace Messaging
