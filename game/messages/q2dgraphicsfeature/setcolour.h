// Q2DGraphicsFeature::SetColour: a graphics message.
// Colours an entity's model.
#pragma once

#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"

namespace Q2DGraphicsFeature {

class SetColour : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetColour)
    VANTRIS_DECLARE_MSGID

    SetColour();

    float4 colour;  // red, green, blue, alpha
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::SetColour);
