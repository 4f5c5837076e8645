// Q2DInputFeature::StartDrag: an input message.
// An entity starts to follow the mouse.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DInputFeature {

class StartDrag : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartDrag)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::StartDrag);
