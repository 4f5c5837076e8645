// CoreUI::SetElementRender: a render message of the interface layer.
// Hides or shows every record of one kind.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class SetElementRender : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetElementRender)
    VANTRIS_DECLARE_MSGID

    SetElementRender();

    bool hide;
    int32_t kind;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::SetElementRender);
