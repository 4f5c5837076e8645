#include "game/messages/q2dinputfeature/stopdrag.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::StopDrag, "STOD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DInputFeature::StopDrag)

namespace Q2DInputFeature {

StopDrag::StopDrag() {}

}  // namespace Q2DInputFeature
