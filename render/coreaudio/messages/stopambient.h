// Audio::StopAmbient: an audio message to the audio thread.
// Stops the current ambient loop.
#pragma once

#include "foundation/messaging/message.h"

namespace Audio {

class StopAmbient : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopAmbient)
    VANTRIS_DECLARE_MSGID

    StopAmbient();
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::StopAmbient);
