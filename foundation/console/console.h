// The process-wide sink for text output: progress, debug output, warnings, confirmations
// and fatal errors. Each report is formatted once (at most 4,095 characters) and handed,
// under the console's lock, to every attached handler; the handler attached last is
// served first. Any thread may use it. The core server creates, opens and releases it.
#pragma once

#include <cstdarg>

#include "foundation/console/consolehandler.h"
#include "foundation/core/rttimacros.h"
#include "foundation/threading/criticalsection.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace IO {

class Console : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Console)

    /// Becomes the current console.
    Console();
    /// Closes the console when open and stops being the current console.
    ~Console() override;

    /// The current console of the process (shared by all threads), or null.
    static Console* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

    /// Attaches the standard handler and opens the console.
    void Open();
    /// Removes every handler, first to last, then closes the console.
    void Close();
    bool IsOpen() const { return isOpen_; }

    /// Opens the handler and puts it first in the dispatch order.
    void AttachHandler(const RefPtr<ConsoleHandler>& handler);
    /// Closes the handler and drops the console's reference; an unknown handler is ignored.
    void RemoveHandler(const RefPtr<ConsoleHandler>& handler);
    /// Handlers in dispatch order (copy taken under the lock).
    Array<RefPtr<ConsoleHandler>> GetHandlers();

    /// Per-frame update of every handler.
    void Update();
    /// Hands the text unchanged to every handler.
    void Print(const String& text);
    void Print(const char* format, ...) VANTRIS_PRINTF(2, 3);
    void Print(const char* format, va_list args);
    /// The fatal error: the first handler that ends the process does not return. Returns
    /// only when no handler ended the process.
    void Error(const char* format, ...) VANTRIS_PRINTF(2, 3);
    void Error(const char* format, va_list args);
    void Warning(const char* format, ...) VANTRIS_PRINTF(2, 3);
    void Warning(const char* format, va_list args);
    void Confirm(const char* format, ...) VANTRIS_PRINTF(2, 3);
    void Confirm(const char* format, va_list args);
    void DebugOut(const char* format, ...) VANTRIS_PRINTF(2, 3);
    void DebugOut(const char* format, va_list args);

    /// True at the first handler (in dispatch order) that has input waiting.
    bool HasInput();
    /// The input line of the first handler that has one; empty when none has.
    String GetInput();

private:
    using Operation = void (ConsoleHandler::*)(const String&);
    void Dispatch(Operation operation, const char* format, va_list args);

    static Console* instance_;

    Threading::CriticalSection lock_;
    Array<RefPtr<ConsoleHandler>> handlers_;
    bool isOpen_;
};

}  // namespace IO
