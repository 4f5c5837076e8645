// Q2DGameFeature::CloseTutor: a game message.
// Closes the open message window of category "Tutorial".
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class CloseTutor : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(CloseTutor)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CloseTutor);
