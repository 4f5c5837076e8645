// Q2DGameFeature::HintClicked: a game message.
// The hint button was clicked.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class HintClicked : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HintClicked)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HintClicked);
