// Q2DGameFeature::SetEscape: a game message.
// Enables or disables the escape window.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetEscape : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetEscape)
    VANTRIS_DECLARE_MSGID

    SetEscape();

    bool enabled;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetEscape);
