// Q2DGameFeature::InventorySaving: a game message.
// Announced by the inventory manager just before it writes the carried items: the views
// land the items still flying to their bars, so that the items they record on landing are
// in the list that is written (and not added to it after the write).
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class InventorySaving : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(InventorySaving)
    VANTRIS_DECLARE_MSGID

    InventorySaving();
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::InventorySaving);
