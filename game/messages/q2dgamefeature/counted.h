// Q2DGameFeature::Counted: a game message.
// A counter reached its maximum.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class Counted : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Counted)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Counted);
