// Q2DGameFeature::SetInterface: a game message.
// Switches the interface type (when a name is given) and shows or hides it.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class SetInterface : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetInterface)
    VANTRIS_DECLARE_MSGID

    SetInterface();

    ::String interfaceName;  // interface type, empty for none
    bool visible;
    bool ignoreInput;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetInterface);
