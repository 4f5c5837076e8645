// Q2DGraphicsFeature::Move: a graphics message.
// Wobbles an entity for a time.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class Move : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Move)
    VANTRIS_DECLARE_MSGID

    Move();

    float time;  // duration, seconds
    float elapsed;  // senders set 0
    ::Guid animationId;
    float offsetX;  // current displacement, rewritten by the receiver each frame
    float offsetY;
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::Move);
