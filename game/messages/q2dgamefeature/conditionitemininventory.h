// Q2DGameFeature::ConditionItemInInventory: a game message.
// Heard by the item-in-inventory condition, which does nothing with it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class ConditionItemInInventory : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ConditionItemInInventory)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ConditionItemInInventory);
