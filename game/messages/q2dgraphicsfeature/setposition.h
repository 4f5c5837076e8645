// Q2DGraphicsFeature::SetPosition: a graphics message.
// Moves an entity along a line or a curve over a time.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class SetPosition : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetPosition)
    VANTRIS_DECLARE_MSGID

    SetPosition();

    ::Guid animationId;
    float2 start;  // x and y at the start
    float2 end;  // x and y at the end
    float time;  // duration, seconds
    float elapsed;
    float4 curve;  // first and second control point, x and y each
    bool isCurve;  // follow the curve through the control points
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::SetPosition);
