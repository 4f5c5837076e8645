#include "game/messages/q2dgamefeature/minigamefinished.h"

// Class and message-id definitions for MiniGameFinished, plus its constructor default.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::MiniGameFinished, "MGFN", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::MiniGameFinished)

namespace Q2DGameFeature {

// gameType starts at 0 and name starts empty until the sender copies in the game's values.
MiniGameFinished::MiniGameFinished() : gameType(0) {}

}  // namespace Q2DGameFeature
