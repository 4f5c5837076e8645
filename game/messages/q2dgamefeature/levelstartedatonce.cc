#include "game/messages/q2dgamefeature/levelstartedatonce.h"

// Class and message-id definitions for LevelStartedAtOnce, plus its defaulted constructor.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::LevelStartedAtOnce, "MLSO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::LevelStartedAtOnce)

namespace Q2DGameFeature {

// Defaulted; name starts empty until the sender copies in the current level's name.
LevelStartedAtOnce::LevelStartedAtOnce() = default;

}  // namespace Q2DGameFeature
