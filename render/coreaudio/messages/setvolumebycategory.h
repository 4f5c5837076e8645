// Audio::SetVolumeByCategory: an audio message to the audio thread.
// Sets the level and the mute flag of one category.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace Audio {

class SetVolumeByCategory : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetVolumeByCategory)
    VANTRIS_DECLARE_MSGID

    SetVolumeByCategory();

    int32_t category = 0;  // 0 music, 1 effect, 2 ambient
    float level = 0.0f;  // 0.0 lowest to 1.0 full
    bool mute = false;  // the category is silent
};

}  // namespace Audio

VANTRIS_REGISTER_CLASS(Audio::SetVolumeByCategory);
