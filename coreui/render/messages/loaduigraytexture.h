// CoreUI::LoadUIGrayTexture: a render message of the interface layer.
// Asks the renderer to load the grey-scale variant of a texture.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace CoreUI {

class LoadUIGrayTexture : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(LoadUIGrayTexture)
    VANTRIS_DECLARE_MSGID

    LoadUIGrayTexture();

    ::String name;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::LoadUIGrayTexture);
