// Q2DGameFeature::PartsCollected: a game message.
// Tells the inventory manager which parts to drop from its parts list.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class PartsCollected : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PartsCollected)
    VANTRIS_DECLARE_MSGID

    PartsCollected();

    ::String guids;  // Guid texts separated by ";"
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::PartsCollected);
