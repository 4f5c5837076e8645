// IO::TextWriter: writes 8-bit text to any stream: characters, texts, formatted texts and
// lines ending in a single "\n". No conversion, no own buffering. Every write returns
// whether the stream took all its bytes.
#pragma once

#include "foundation/core/debug.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/streamwriter.h"

namespace IO {

class TextWriter : public StreamWriter {
    VANTRIS_DECLARE_CLASS(TextWriter)

    // The stream must be open (normally through Open).

    bool WriteChar(char c);
    /// The text's bytes, without terminator.
    bool WriteString(const String& text);
    /// printf-style, through String::FormatArgList (output beyond 4095 characters is cut).
    bool WriteFormatted(const char* format, ...) VANTRIS_PRINTF(2, 3);
    /// The text, then "\n" (no carriage return).
    bool WriteLine(const String& text);
    bool WriteLines(const Array<String>& lines);
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::TextWriter);
