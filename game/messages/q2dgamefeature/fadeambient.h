// Q2DGameFeature::FadeAmbient: a game message.
// Fades the ambience up or down.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class FadeAmbient : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FadeAmbient)
    VANTRIS_DECLARE_MSGID

    FadeAmbient();

    bool louder;  // fade up rather than down
    int percent;  // size of the change, in percent of the volume at the start
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::FadeAmbient);
