// Q2DGameFeature::SetGoHomeTime: a game message.
// Sets how long a hidden-object item takes to fly back to its start position.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetGoHomeTime : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetGoHomeTime)
    VANTRIS_DECLARE_MSGID

    SetGoHomeTime();

    float time;  // seconds
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetGoHomeTime);
