// Q2DGameFeature::MiniGameFinished: a game message.
// Announces that a mini-game finished.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class MiniGameFinished : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MiniGameFinished)
    VANTRIS_DECLARE_MSGID

    MiniGameFinished();

    ::String name;  // the game's Name
    int gameType;  // the game's type number
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::MiniGameFinished);
