// Process frame and reporting: the one-time set-up, the orderly exit, printf-style
// progress, warning and fatal-error output, and the assertion reports.
// Output goes through the console when one exists; the fatal path works without it.
#pragma once

#include <cstdint>

#define VANTRIS_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

/// One-time process set-up; every class registration and allocation calls it first.
/// Names the thread "MainThread", creates the heaps and the blob heap, starts the socket
/// layer, installs the crash-dump filter and creates the intern tables.
void SystemSetup();
/// Whether SystemSetup has run.
bool IsSystemSetUp();
/// Orderly end of the process: intern tables, exit handlers (newest first), registered
/// exit functions and static destructors, then the blob heap and the class registry;
/// then the process ends with the code.
[[noreturn]] void SystemExit(int32_t exitCode);

// Output goes through the console when one exists. Without one: Print goes to standard
// output, DebugOut to the debugger output (see Win32::Win32ConsoleHandler), Warning and
// Confirm to a message box, and Error ends the process showing its bare format text.

void Print(const char* format, ...) VANTRIS_PRINTF(1, 2);
void DebugOut(const char* format, ...) VANTRIS_PRINTF(1, 2);
void Warning(const char* format, ...) VANTRIS_PRINTF(1, 2);
void Confirm(const char* format, ...) VANTRIS_PRINTF(1, 2);
/// The fatal error: report, message box, crash dump, abnormal end. Never returns.
[[noreturn]] void Error(const char* format, ...) VANTRIS_PRINTF(1, 2);
[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);
[[noreturn]] void AssertionFailedMessage(const char* expression, const char* message, const char* file, int line);
/// Last-resort fatal path: message box, crash dump, abort.
[[noreturn]] void SystemError(const char* text);
/// Shows a message box titled "VANTRIS3 MESSAGE"; returns the box result.
int SystemMessageBox(const char* text);
/// Suspends the calling thread; the fraction of a millisecond is cut off.
void Sleep(double seconds);
/// Whole milliseconds that Sleep waits for `seconds` (truncated toward zero; 0 for
/// negative or not-a-number input).
int64_t SleepMilliseconds(double seconds);

/// Object notified by SystemExit, newest first. Instances are static and never unlinked.
class ExitHandler {
public:
    ExitHandler();
    virtual ~ExitHandler() = default;
    virtual void OnExit() {}
    ExitHandler* Next() const { return next_; }
    /// Most recently constructed handler, or null.
    static ExitHandler* First();

private:
    ExitHandler* next_;
};

#define VANTRIS_ASSERT(exp) \
    do { if (!(exp)) AssertionFailed(#exp, __FILE__, __LINE__); } while (false)
#define VANTRIS_ASSERT_MSG(exp, msg) \
    do { if (!(exp)) AssertionFailedMessage(#exp, msg, __FILE__, __LINE__); } while (false)
