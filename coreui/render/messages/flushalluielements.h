// CoreUI::FlushAllUIElements: a render message of the interface layer.
// Drops every record of one thread (records with a fade-out time fade out first).
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class FlushAllUIElements : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FlushAllUIElements)
    VANTRIS_DECLARE_MSGID

    FlushAllUIElements();

    int32_t threadId;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::FlushAllUIElements);
