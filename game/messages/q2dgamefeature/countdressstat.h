// Q2DGameFeature::CountDressStat: a game message.
// Passed to the games of the current level; no game acts on it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class CountDressStat : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(CountDressStat)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CountDressStat);
