// Q2DGameFeature::HighLight: a game message.
// Asks a switch spot, zoom spot or hotspot to highlight itself.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class HighLight : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HighLight)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HighLight);
