/*
 * Converts anti-alias quality codes to and from their names.
 */
#include "render/display/antialiasquality.h"

#include "foundation/core/debug.h"

namespace CoreGraphics {

namespace {
const char* const kQualityNames[] = {"None", "Low", "Medium", "High"};
}

AntiAliasQuality::Code AntiAliasQuality::FromString(const String& text) {
    // A name's position in kQualityNames is its code, so "Medium" gives 2.
    for (int i = 0; i < 4; i++)
        if (text == kQualityNames[i]) return Code(i);
    Error("Invalid antialias quality string '%s'!", text.AsCharPtr());
}

String AntiAliasQuality::ToString(int32_t code) {
    // Only codes 0 to 3 have names.
    if (code >= 0 && code <= 3) return kQualityNames[code];
    Error("Invalid antialias quality code!");
}

}  // namespace CoreGraphics
