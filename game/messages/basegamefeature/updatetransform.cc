#include "game/messages/basegamefeature/updatetransform.h"

// Class and message-id definitions for UpdateTransform, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::UpdateTransform, "UPTR", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::UpdateTransform)

namespace BaseGameFeature {

// Defaulted, so matrix is built by matrix44's own default constructor.
UpdateTransform::UpdateTransform() = default;

}  // namespace BaseGameFeature
