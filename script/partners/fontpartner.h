// Script::FontPartner: text measuring by the font manager ("FontManager") for scene
// properties that lay out interface pieces around a text.
#pragma once

#include <cstdint>

#include "foundation/math/float4.h"
#include "foundation/util/string.h"

namespace Script {

class FontPartner {
public:
    virtual ~FontPartner() = default;
    /// Left, top, width and height of the text laid out in the named font inside the box
    /// at (x, y) of size (width, height) with the alignment.
    virtual float4 MeasureText(float x, float y, float width, float height, int32_t alignment, const String& text,
                               const String& fontName) = 0;
};

}  // namespace Script
