// Q2DInputFeature::MouseOut: an input message.
// The mouse left an entity (also sent while input is muted or blocked).
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DInputFeature {

class MouseOut : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MouseOut)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::MouseOut);
