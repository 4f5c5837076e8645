// Q2DGameFeature::FadeMusic: a game message.
// Fades the music up or down.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class FadeMusic : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FadeMusic)
    VANTRIS_DECLARE_MSGID

    FadeMusic();

    bool louder;  // fade up rather than down
    int percent;  // size of the change, in percent of the volume at the start
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::FadeMusic);
