#include "game/messages/q2dgamefeature/levelstarted.h"

// Class and message-id definitions for LevelStarted, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::LevelStarted, "MLSD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::LevelStarted)

namespace Q2DGameFeature {

// Defaulted; name starts empty until the sender copies in the level's name.
LevelStarted::LevelStarted() = default;

}  // namespace Q2DGameFeature
