// Q2DGraphicsFeature::PrideMoveXY: a graphics message.
// Moves an entity by a number of pixels.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGraphicsFeature {

class PrideMoveXY : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PrideMoveXY)
    VANTRIS_DECLARE_MSGID

    PrideMoveXY();

    float dx;  // pixels
    float dy;  // pixels
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::PrideMoveXY);
