/*
 * Every write ends in the stream's Write: formatted text is built first and written as a string,
 * and lines are the text plus "\n". Each call returns whether its bytes were taken, and the stream
 * must already be open.
 */
#include "io/textwriter.h"

#include <cstdarg>

VANTRIS_IMPLEMENT_CLASS(IO::TextWriter, "TXTW", IO::StreamWriter);

namespace IO {

bool TextWriter::WriteChar(char c) { return stream_->Write(&c, 1); }

bool TextWriter::WriteString(const String& text) {
    return stream_->Write(text.AsCharPtr(), text.Length());
}

bool TextWriter::WriteFormatted(const char* format, ...) {
    String text;
    va_list args;
    va_start(args, format);
    text.FormatArgList(format, args);
    va_end(args);
    return WriteString(text);
}

bool TextWriter::WriteLine(const String& text) {
    const bool textWritten = WriteString(text);
    // The "\n" is written even when the text failed, so the result is true only if both succeed.
    const bool endWritten = WriteChar('\n');
    return textWritten && endWritten;
}

bool TextWriter::WriteLines(const Array<String>& lines) {
    bool ok = true;
    for (int32_t i = 0; i < lines.Size(); i++) {
        // A failed line does not stop the loop; the later lines are still written and the result
        // becomes false.
        if (!WriteLine(lines[i])) ok = false;
    }
    return ok;
}

}  // namespace IO
