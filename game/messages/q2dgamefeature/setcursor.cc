#include "game/messages/q2dgamefeature/setcursor.h"

// Class and message-id definitions for SetCursor, plus its constructor defaults.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetCursor, "SETC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetCursor)

namespace Q2DGameFeature {

// Zero offsets and visible false mean that an unset message hides the cursor with no offset.
SetCursor::SetCursor() : offsetX(0), offsetY(0), visible(false) {}

}  // namespace Q2DGameFeature
