// Q2DGameFeature::CloseCinematicWindow: a game message.
// Closes the open message window of category "Cinematic".
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class CloseCinematicWindow : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(CloseCinematicWindow)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CloseCinematicWindow);
