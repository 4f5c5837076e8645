// Q2DGameFeature::HideLoadScreen: a game message.
// Hides the loading screen at once.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class HideLoadScreen : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HideLoadScreen)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HideLoadScreen);
