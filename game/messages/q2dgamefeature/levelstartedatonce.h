// Q2DGameFeature::LevelStartedAtOnce: a game message.
// Announces the first visit of a level; LevelStarted follows.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class LevelStartedAtOnce : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(LevelStartedAtOnce)
    VANTRIS_DECLARE_MSGID

    LevelStartedAtOnce();

    ::String name;  // the current level's name
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::LevelStartedAtOnce);
