// CoreUI::UnLoadUITexture: a render message of the interface layer.
// Discards a texture (unload true) or only marks it collectable (unload false).
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace CoreUI {

class UnLoadUITexture : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(UnLoadUITexture)
    VANTRIS_DECLARE_MSGID

    UnLoadUITexture();

    ::String name;
    bool unload;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UnLoadUITexture);
