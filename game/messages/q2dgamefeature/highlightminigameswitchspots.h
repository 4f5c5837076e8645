// Q2DGameFeature::HighLightMinigameSwitchSpots: a game message.
// Asks the levels manager to highlight the switch spots leading to these screens.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class HighLightMinigameSwitchSpots : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HighLightMinigameSwitchSpots)
    VANTRIS_DECLARE_MSGID

    HighLightMinigameSwitchSpots();

    ::Array<::String> screens;  // target screen names
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HighLightMinigameSwitchSpots);
