// CoreUI::LoadFinished: a render message of the interface layer.
// The level-change capture: the renderer copies the back buffer into "last_level_texture" and sets `done` once every texture is loaded and `ready` is set.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class LoadFinished : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(LoadFinished)
    VANTRIS_DECLARE_MSGID

    LoadFinished();

    bool done;
    bool ready;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::LoadFinished);
