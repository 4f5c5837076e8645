// The standard console handler: Print to standard output; Warning, Confirm and the fatal
// Error report to standard error (Confirm and Error also show a message box, and Error
// ends the process); DebugOut to the debugger output; input lines from standard input.
// Debugger output: written to standard error when the environment variable
// VANTRIS_DEBUG_OUTPUT is set to anything but "" or "0", or a debugger (tracer) is
// attached; dropped otherwise.
#pragma once

#include "foundation/console/consolehandler.h"

namespace Win32 {

class Win32ConsoleHandler : public IO::ConsoleHandler {
    VANTRIS_DECLARE_CLASS(Win32ConsoleHandler)

    /// Takes the standard output, input and error descriptors once.
    Win32ConsoleHandler();

    void Print(const String& text) override;
    /// "*** ERROR ***\nApplication: %s\nThread: %s\nError: %s" to standard error, then the
    /// system error path (box, crash dump, abnormal end). Never returns.
    void Error(const String& text) override;
    void Warning(const String& text) override;
    void Confirm(const String& text) override;
    void DebugOut(const String& text) override;
    /// Whether a line (or bytes of one) is waiting on standard input.
    bool HasInput() override;
    /// The next input line without its line end ("\n" or "\r\n"); empty when no whole
    /// line has come yet. Reads standard input at most once per call.
    String GetInput() override;

    /// The debugger output channel described above, usable without a console.
    static void WriteDebuggerOutput(const char* text, int32_t length);

private:
    int stdOut_;
    int stdIn_;
    int stdErr_;
    // Bytes read from standard input that are not handed out yet.
    String pending_;
};

}  // namespace Win32
