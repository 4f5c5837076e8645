// Q2DGameFeature::LevelStarted: a game message.
// Announces every start of a level (after LevelStartedAtOnce on its first visit).
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class LevelStarted : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(LevelStarted)
    VANTRIS_DECLARE_MSGID

    LevelStarted();

    ::String name;  // the current level's name
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::LevelStarted);
