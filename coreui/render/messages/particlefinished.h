// CoreUI::ParticleFinished: a render message of the interface layer.
// Query kept by the renderer: answered (finished set, then handled) when the particle effect of `id` ends or its record goes.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class ParticleFinished : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ParticleFinished)
    VANTRIS_DECLARE_MSGID

    ParticleFinished();

    int32_t id;
    bool finished;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::ParticleFinished);
