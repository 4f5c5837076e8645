// Q2DGameFeature::Hint: a game message.
// Hint request (query): handled means that a hint was shown.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class Hint : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Hint)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Hint);
