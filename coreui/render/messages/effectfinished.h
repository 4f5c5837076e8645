// CoreUI::EffectFinished: a render message of the interface layer.
// Query kept by the renderer: answered when the transition effect of `id` is done or its record goes.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class EffectFinished : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(EffectFinished)
    VANTRIS_DECLARE_MSGID

    EffectFinished();

    int32_t id;
    bool finished;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::EffectFinished);
