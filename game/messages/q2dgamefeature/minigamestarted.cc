#include "game/messages/q2dgamefeature/minigamestarted.h"

// Class and message-id definitions for MiniGameStarted, plus its constructor default.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::MiniGameStarted, "MGST", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::MiniGameStarted)

namespace Q2DGameFeature {

// gameType starts at 0 and name starts empty until the script's sender fills both.
MiniGameStarted::MiniGameStarted() : gameType(0) {}

}  // namespace Q2DGameFeature
