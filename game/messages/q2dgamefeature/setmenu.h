// Q2DGameFeature::SetMenu: a game message.
// Swaps the main menu's two menu elements and marks the game finished.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetMenu : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetMenu)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetMenu);
