#include "game/messages/q2dgamefeature/changecursor.h"

// Class and message-id definitions for ChangeCursor, plus its constructor defaults.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ChangeCursor, "CCUR", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ChangeCursor)

namespace Q2DGameFeature {

// active starts false, so a message sent without setting it reverts to the cursor from the last
// SetCursor.
ChangeCursor::ChangeCursor() : active(false) {}

}  // namespace Q2DGameFeature
