// Q2DInputFeature::DisabledClick: an input message.
// Registered so that data naming it resolves; nothing sends or handles it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DInputFeature {

class DisabledClick : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(DisabledClick)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::DisabledClick);
