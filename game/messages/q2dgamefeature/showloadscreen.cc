/*
 * Registers the load screen message and its id; the defaulted constructor leaves mode and
 * levelName at their String defaults.
 */
#include "game/messages/q2dgamefeature/showloadscreen.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ShowLoadScreen, "SLSC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::ShowLoadScreen)

namespace Q2DGameFeature {

ShowLoadScreen::ShowLoadScreen() = default;

}  // namespace Q2DGameFeature
