// Q2DGameFeature::GiveItem: a game message.
// Asks the inventory manager to add an item, from its entity when loaded, else from
// the item table.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class GiveItem : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(GiveItem)
    VANTRIS_DECLARE_MSGID

    GiveItem();

    ::Guid itemGuid;
    bool toCursor;  // put the item on the cursor
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::GiveItem);
