// Win32StringConverter: UTF-8 <-> UTF-16 conversion at the system boundary, for the
// places that hand wide texts to or take them from system services.
// UTF-16 units are char16_t (wchar_t is 32-bit here).
#pragma once

#include "foundation/util/string.h"

#include <cstdint>

class Win32StringConverter {
public:
    /// Converts a terminated UTF-8 text into `dst` of `dstMaxBytes` bytes, at most
    /// dstMaxBytes / 2 - 1 units including the converted terminator, plus one more
    /// terminator after them. Returns the units written, terminator included.
    /// Invalid UTF-8 or a buffer too small is fatal.
    static int32_t UTF8ToWide(const char* src, char16_t* dst, int32_t dstMaxBytes);
    static int32_t UTF8ToWide(const String& src, char16_t* dst, int32_t dstMaxBytes);
    /// The UTF-8 form of a terminated UTF-16 text; more than 1023 UTF-8 bytes is fatal.
    /// Unpaired surrogates become U+FFFD.
    static String WideToUTF8(const char16_t* src);
};
