// CoreUI::GuiLoaded: a render message of the interface layer.
// Declared message type with no sender or handler.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class GuiLoaded : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(GuiLoaded)
    VANTRIS_DECLARE_MSGID

    GuiLoaded();

};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::GuiLoaded);
