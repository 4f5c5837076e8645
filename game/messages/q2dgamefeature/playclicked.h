// Q2DGameFeature::PlayClicked: a game message.
// The play button was clicked.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class PlayClicked : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PlayClicked)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::PlayClicked);
