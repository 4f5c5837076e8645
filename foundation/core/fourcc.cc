/*
 * Unpacks a FourCC into text: ToChars writes the bytes from high to low, then a terminator, and
 * AsString copies that buffer.
 */
#include "foundation/core/fourcc.h"

#include "foundation/util/string.h"

void FourCC::ToChars(char out[5]) const {
    out[0] = char((code_ >> 24) & 0xff);
    out[1] = char((code_ >> 16) & 0xff);
    out[2] = char((code_ >> 8) & 0xff);
    out[3] = char(code_ & 0xff);
    out[4] = 0;
}

String FourCC::AsString() const {
    char chars[5];
    ToChars(chars);
    return String(chars);
}
