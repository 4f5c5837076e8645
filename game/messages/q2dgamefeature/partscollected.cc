#include "game/messages/q2dgamefeature/partscollected.h"

// Class and message-id definitions for PartsCollected, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::PartsCollected, "PACO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::PartsCollected)

namespace Q2DGameFeature {

// Defaulted; guids starts empty until the sender joins the Guid texts with ";".
PartsCollected::PartsCollected() = default;

}  // namespace Q2DGameFeature
