// Q2DGameFeature::UseItemInMinigame: a game message.
// Query to a mini-game whether an item may be shown, hidden, enabled or disabled; a
// game that refuses sets canUse false and the handled flag.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class UseItemInMinigame : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(UseItemInMinigame)
    VANTRIS_DECLARE_MSGID

    UseItemInMinigame();

    ::Guid itemGuid;
    bool canUse;  // set true by the sender; the answer
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::UseItemInMinigame);
