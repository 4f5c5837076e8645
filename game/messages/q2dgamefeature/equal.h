// Q2DGameFeature::Equal: a game message.
// A counter's value after a change.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class Equal : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Equal)
    VANTRIS_DECLARE_MSGID

    Equal();

    int value;  // the counter's Value after the change
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::Equal);
