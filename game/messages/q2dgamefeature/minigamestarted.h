// Q2DGameFeature::MiniGameStarted: a game message.
// Announces that a script started a mini-game.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class MiniGameStarted : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MiniGameStarted)
    VANTRIS_DECLARE_MSGID

    MiniGameStarted();

    ::String name;  // the game's Name
    int gameType;  // the game's type number
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::MiniGameStarted);
