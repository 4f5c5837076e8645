// Q2DInputFeature::EmptyClick: an input message.
// The left button was released over no entity.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DInputFeature {

class EmptyClick : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(EmptyClick)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::EmptyClick);
