// Q2DGameFeature::StartEffect: a game message.
// Asks the sound manager to play an effect.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class StartEffect : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartEffect)
    VANTRIS_DECLARE_MSGID

    StartEffect();

    ::String name;  // effect name, without folder or extension
    bool loop;  // repeat the effect
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StartEffect);
