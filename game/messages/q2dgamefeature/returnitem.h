// Q2DGameFeature::ReturnItem: a game message.
// Asks the inventory manager to queue an item for return to the inventory.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class ReturnItem : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ReturnItem)
    VANTRIS_DECLARE_MSGID

    ReturnItem();

    ::Guid itemGuid;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ReturnItem);
