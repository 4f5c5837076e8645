#include "game/messages/q2dgamefeature/returnitem.h"

// Class and message-id definitions for ReturnItem, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ReturnItem, "REIT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ReturnItem)

namespace Q2DGameFeature {

// Defaulted; itemGuid keeps Guid's default value until the sender assigns it.
ReturnItem::ReturnItem() = default;

}  // namespace Q2DGameFeature
