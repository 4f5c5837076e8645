// Q2DInputFeature::KeyPressed: an input message.
// Passed by the interface manager to its views.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DInputFeature {

class KeyPressed : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(KeyPressed)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::KeyPressed);
