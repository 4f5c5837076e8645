// Q2DGraphicsFeature::Blend: a graphics message.
// Blends an entity's opacity from one value to another over a time.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class Blend : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Blend)
    VANTRIS_DECLARE_MSGID

    Blend();

    float time;  // duration, seconds
    float elapsed;  // senders set 0
    float fromValue;  // opacity at the start in percent; negative: the current opacity
    float toValue;  // opacity at the end in percent
    ::Guid animationId;
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::Blend);
