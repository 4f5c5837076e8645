#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::SetVisibilityMsg, "MWFV", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGraphicsFeature::SetVisibilityMsg)

namespace Q2DGraphicsFeature {

SetVisibilityMsg::SetVisibilityMsg() : faded(false), visible(false), extra(0) {}

}  // namespace Q2DGraphicsFeature
