// Q2DGameFeature::SetMap: a game message.
// Accepted and ignored by the play screen.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetMap : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetMap)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetMap);
