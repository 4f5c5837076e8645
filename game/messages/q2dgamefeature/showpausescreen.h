// Q2DGameFeature::ShowPauseScreen: a game message.
// Shows the pause screen.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class ShowPauseScreen : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ShowPauseScreen)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ShowPauseScreen);
