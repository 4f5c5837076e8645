// CoreUI::LoadUITexture: a render message of the interface layer.
// Asks the renderer to load "textures:" + name + ".jpg" as a managed texture.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace CoreUI {

class LoadUITexture : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(LoadUITexture)
    VANTRIS_DECLARE_MSGID

    LoadUITexture();

    ::String name;
    bool keep;
    bool callerFlag;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::LoadUITexture);
