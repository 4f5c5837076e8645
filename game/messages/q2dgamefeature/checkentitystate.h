// Q2DGameFeature::CheckEntityState: a game message.
// Query: the visible and enabled state a container keeps for an entity.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class CheckEntityState : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(CheckEntityState)
    VANTRIS_DECLARE_MSGID

    CheckEntityState();

    ::Guid entityGuid;  // question
    bool visible;  // answer
    bool enabled;  // answer
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CheckEntityState);
