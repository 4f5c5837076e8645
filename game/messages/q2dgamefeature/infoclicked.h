// Q2DGameFeature::InfoClicked: a game message.
// The info button was clicked.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class InfoClicked : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(InfoClicked)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::InfoClicked);
