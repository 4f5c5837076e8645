// A debug shape request; nothing in the game sends or handles it.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/array.h"

namespace Debug {

class RenderDebugShapes : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(RenderDebugShapes)
    VANTRIS_DECLARE_MSGID
    uint32_t word = 0;
};

}  // namespace Debug
