// Anti-alias quality codes and their names ("None", "Low", "Medium", "High").
#pragma once

#include <cstdint>

#include "foundation/util/string.h"

namespace CoreGraphics {

class AntiAliasQuality {
public:
    enum Code { None = 0, Low = 1, Medium = 2, High = 3 };
    /// Exact, case-sensitive; another text is a fatal error.
    static Code FromString(const String& text);
    static String ToString(int32_t code);
};

}  // namespace CoreGraphics
