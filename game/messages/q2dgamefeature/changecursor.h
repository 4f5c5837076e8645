// Q2DGameFeature::ChangeCursor: a game message.
// Switches to the cursor the cursor manager's table gives for a name, or back.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class ChangeCursor : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ChangeCursor)
    VANTRIS_DECLARE_MSGID

    ChangeCursor();

    ::String name;  // cursor name
    bool active;  // true: the named cursor; false: back to the last SetCursor
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ChangeCursor);
