// Q2DGameFeature::SetInventory: a game message.
// Switches the play screen's inventory bar type.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class SetInventory : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetInventory)
    VANTRIS_DECLARE_MSGID

    SetInventory();

    ::String inventoryName;  // "Quest" or "Secondary"
    bool enabled;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetInventory);
