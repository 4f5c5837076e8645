// Q2DGameFeature::InputMute: a game message.
// Mutes or unmutes the input of the current level's mini-games.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class InputMute : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(InputMute)
    VANTRIS_DECLARE_MSGID

    InputMute();

    bool mute;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::InputMute);
