// Q2DGameFeature::HidePauseScreen: a game message.
// Hides the pause screen.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class HidePauseScreen : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HidePauseScreen)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HidePauseScreen);
