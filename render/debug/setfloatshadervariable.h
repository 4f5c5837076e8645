// A debug shader-variable request; nothing in the game sends or handles it.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/array.h"

namespace Debug {

class SetFloatShaderVariable : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetFloatShaderVariable)
    VANTRIS_DECLARE_MSGID
    uint32_t words[2] = {0, 0};
};

}  // namespace Debug
