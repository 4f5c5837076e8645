// CoreUI::TextureGarbageEnable: a render message of the interface layer.
// Declared message type with no sender or handler.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class TextureGarbageEnable : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(TextureGarbageEnable)
    VANTRIS_DECLARE_MSGID

    TextureGarbageEnable();

    bool enable;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::TextureGarbageEnable);
