// Q2DGameFeature::StartAmbient: a game message.
// Asks the sound manager to play an ambience (streamed).
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class StartAmbient : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartAmbient)
    VANTRIS_DECLARE_MSGID

    StartAmbient();

    ::String name;  // ambience name, without folder or extension
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StartAmbient);
