// Q2DGraphicsFeature::Rotate: a graphics message.
// Turns an entity by an angle over a time.
#pragma once

#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class Rotate : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Rotate)
    VANTRIS_DECLARE_MSGID

    Rotate();

    float time;  // duration, seconds
    float angle;  // degrees to turn over the duration
    float elapsed;  // time run so far; senders set 0
    float4 pivot;  // point to turn about, x and y in pixels
    bool usePivot;  // turn about pivot
    bool relative;  // continue from the angle already turned
    float startAngle;  // written by the receiver
    ::Guid animationId;
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::Rotate);
