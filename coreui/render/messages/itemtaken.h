// CoreUI::ItemTaken: a render message of the interface layer.
// Tells the UI manager's listeners that the player took up a draggable element.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class ItemTaken : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ItemTaken)
    VANTRIS_DECLARE_MSGID

    ItemTaken();

};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::ItemTaken);
