// Q2DGameFeature::StopMusic: a game message.
// Asks the sound manager to stop the music.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class StopMusic : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopMusic)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StopMusic);
