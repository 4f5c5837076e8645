// Q2DGameFeature::SetMovableState: a game message.
// Asks an entity's properties to switch to the position that state selects.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class SetMovableState : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetMovableState)
    VANTRIS_DECLARE_MSGID

    SetMovableState();

    ::Guid entityGuid;
    bool state;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetMovableState);
