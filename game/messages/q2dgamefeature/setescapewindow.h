// Q2DGameFeature::SetEscapeWindow: a game message.
// Opens or closes the escape window.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetEscapeWindow : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetEscapeWindow)
    VANTRIS_DECLARE_MSGID

    SetEscapeWindow();

    bool show;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetEscapeWindow);
