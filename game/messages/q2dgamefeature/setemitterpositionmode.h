// Q2DGameFeature::SetEmitterPositionMode: a game message.
// Sets the emitter position mode of a particle entity's effect.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetEmitterPositionMode : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetEmitterPositionMode)
    VANTRIS_DECLARE_MSGID

    SetEmitterPositionMode();

    bool positionMode;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetEmitterPositionMode);
