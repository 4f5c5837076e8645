// Q2DGameFeature::SetInfo: a game message.
// Sets the info button's visibility.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetInfo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetInfo)
    VANTRIS_DECLARE_MSGID

    SetInfo();

    bool visible;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetInfo);
