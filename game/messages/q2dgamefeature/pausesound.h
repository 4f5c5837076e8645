// Q2DGameFeature::PauseSound: a game message.
// Pauses or resumes the music, the ambience or the effects.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class PauseSound : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PauseSound)
    VANTRIS_DECLARE_MSGID

    PauseSound();

    bool resume;  // true resumes, false pauses
    ::String category;  // "music", "ambient", or anything else for the effects
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::PauseSound);
