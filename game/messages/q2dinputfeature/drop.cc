#include "game/messages/q2dinputfeature/drop.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::Drop, "MDRP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::Drop)

namespace Q2DInputFeature {

Drop::Drop() {}

}  // namespace Q2DInputFeature
