// Q2DGraphicsFeature::SetRenderPriority: a graphics message.
// Gives an entity a depth (translation z of its Transform).
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class SetRenderPriority : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetRenderPriority)
    VANTRIS_DECLARE_MSGID

    SetRenderPriority();

    ::Guid guid;  // the Guid attribute of the target entity
    float priority;  // the depth to give the entity
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::SetRenderPriority);
