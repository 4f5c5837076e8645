// Q2DInputFeature::MouseIn: an input message.
// The mouse entered an entity.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DInputFeature {

class MouseIn : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MouseIn)
    VANTRIS_DECLARE_MSGID

    MouseIn();

    ::Guid guid;  // the Guid attribute of the entity entered
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::MouseIn);
