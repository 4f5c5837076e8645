// Q2DGraphicsFeature::StopAnimation: a graphics message.
// Stops an entity's animation with an id, and optionally its opacity blends.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class StopAnimation : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopAnimation)
    VANTRIS_DECLARE_MSGID

    StopAnimation();

    ::Guid animationId;
    bool stopBlend;  // end the entity's running opacity blends
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::StopAnimation);
