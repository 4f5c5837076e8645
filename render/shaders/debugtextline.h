// One line of debug text: the thread that made it, the UTF-8 text, its colour and its
// top-left corner as fractions of the display size.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"

namespace CoreGraphics {

struct DebugTextLine {
    uint32_t threadId = 0xFFFFFFFF;
    String text;
    float4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    float2 position{0.0f, 0.0f};
};

}  // namespace CoreGraphics
