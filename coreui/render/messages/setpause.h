// CoreUI::SetPause: a render message of the interface layer.
// Pauses (or resumes) particles, effects and videos in the renderer.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class SetPause : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetPause)
    VANTRIS_DECLARE_MSGID

    SetPause();

    bool paused;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::SetPause);
