// Q2DGameFeature::RemovingItemFromInventory: a game message.
// Announces an item leaving the inventory list (sent before its record is erased).
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class RemovingItemFromInventory : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(RemovingItemFromInventory)
    VANTRIS_DECLARE_MSGID

    RemovingItemFromInventory();

    ::Guid itemGuid;
    ::String displayName;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::RemovingItemFromInventory);
