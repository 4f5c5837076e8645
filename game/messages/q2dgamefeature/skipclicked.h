// Q2DGameFeature::SkipClicked: a game message.
// The skip button was clicked: mini-games skip.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SkipClicked : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SkipClicked)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SkipClicked);
