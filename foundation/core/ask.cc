/*
 * Ask formats the question, minimises the game window and shows a topmost Yes/No box. Only the Yes
 * button yields true.
 */
#include "foundation/core/ask.h"

#include <cstdarg>
#include <cstdio>

#include "platform/messagebox.h"

bool Ask(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts text longer than 4,095 characters.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    Platform::MinimiseWindow("Vantris3::MainWindow");
    const uint32_t style = Platform::kMessageBoxYesNo | Platform::kMessageBoxSetForeground | Platform::kMessageBoxTopMost;
    return Platform::ShowMessageBox("VANTRIS3 QUESTION", text, style) == Platform::kMessageBoxYes;
}
