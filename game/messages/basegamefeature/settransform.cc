#include "game/messages/basegamefeature/settransform.h"

// Class and message-id definitions for SetTransform, which derives from UpdateTransform and so
// carries its matrix field.
VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::SetTransform, "MOST", BaseGameFeature::UpdateTransform)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::SetTransform)
