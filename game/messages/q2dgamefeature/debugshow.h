// Q2DGameFeature::DebugShow: a game message.
// Developer shortcut sent to the entities of items still to be found.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class DebugShow : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(DebugShow)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::DebugShow);
