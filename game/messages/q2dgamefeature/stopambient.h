// Q2DGameFeature::StopAmbient: a game message.
// Asks the sound manager to stop the ambience.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class StopAmbient : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopAmbient)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StopAmbient);
