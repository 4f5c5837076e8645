// Q2DGameFeature::SetHint: a game message.
// Sets the hint button's visibility and enable state.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetHint : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetHint)
    VANTRIS_DECLARE_MSGID

    SetHint();

    bool visible;
    bool enabled;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetHint);
