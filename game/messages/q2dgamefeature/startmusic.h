// Q2DGameFeature::StartMusic: a game message.
// Asks the sound manager to play a music track (streamed).
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class StartMusic : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartMusic)
    VANTRIS_DECLARE_MSGID

    StartMusic();

    ::String name;  // music name, without folder or extension
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StartMusic);
