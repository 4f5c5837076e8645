#include "game/messages/q2dgamefeature/itemfound.h"

// Class and message-id definitions for ItemFound, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ItemFound, "MIFD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ItemFound)

namespace Q2DGameFeature {

// Defaulted; itemGuid keeps Guid's default value until the sender fills it.
ItemFound::ItemFound() = default;

}  // namespace Q2DGameFeature
