#include "game/messages/q2dgamefeature/addgrimoirepage.h"

// Class and message-id definitions for AddGrimoirePage, plus its empty constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::AddGrimoirePage, "AGPT", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::AddGrimoirePage)

namespace Q2DGameFeature {

// pageId keeps Guid's default value until the sender assigns it.
AddGrimoirePage::AddGrimoirePage() {}

}  // namespace Q2DGameFeature
