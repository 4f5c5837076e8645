// Q2DGameFeature::SetCursor: a game message.
// Sets the mouse cursor by name, its offsets and its visibility.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class SetCursor : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetCursor)
    VANTRIS_DECLARE_MSGID

    SetCursor();

    ::String name;  // cursor name, "default" for the default cursor
    int offsetX;  // pixels
    int offsetY;  // pixels
    bool visible;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetCursor);
