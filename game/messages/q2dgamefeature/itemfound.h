// Q2DGameFeature::ItemFound: a game message.
// Announces that an item was found (also once per found item when the inventory is
// rebuilt at level load).
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class ItemFound : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ItemFound)
    VANTRIS_DECLARE_MSGID

    ItemFound();

    ::Guid itemGuid;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ItemFound);
