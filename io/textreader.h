// IO::TextReader: reads 8-bit text from any stream, line by line or whole. Serves the
// engine's and game's line-based files (configuration, lists, font descriptions). Lines end
// at byte 10; a byte 13 before it stays part of the line. No conversion, no own buffering.
#pragma once

#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/streamreader.h"

namespace IO {

class TextReader : public StreamReader {
    VANTRIS_DECLARE_CLASS(TextReader)

    // The stream must be open (normally through Open).

    /// One byte; 0 at the end of the stream (callers test Eof first).
    char ReadChar();
    /// The next line without its "\n"; the empty text at the end of the stream.
    String ReadLine();
    /// The whole stream from its first byte, whatever was read before.
    String ReadAll();
    /// ReadLine until the stream reports its end.
    Array<String> ReadAllLines();
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::TextReader);
