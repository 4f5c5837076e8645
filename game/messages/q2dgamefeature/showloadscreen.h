// Q2DGameFeature::ShowLoadScreen: a game message.
// Puts the loading screen up ("Load") or takes it down ("Clean").
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class ShowLoadScreen : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ShowLoadScreen)
    VANTRIS_DECLARE_MSGID

    ShowLoadScreen();

    ::String mode;  // "Load" or "Clean"
    ::String levelName;  // the level being switched to
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ShowLoadScreen);
