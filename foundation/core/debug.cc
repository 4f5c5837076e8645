// The process frame: one-time set-up, orderly exit, the reporting functions and the
// fatal path. Runs before anything else exists (the first allocation calls SystemSetup),
// so the no-console paths use fixed buffers and plain writes only.
#include "foundation/core/debug.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "foundation/console/console.h"
#include "foundation/console/win32consolehandler.h"
#include "foundation/core/factory.h"
#include "foundation/memory/heap.h"
#include "foundation/memory/memory.h"
#include "foundation/net/socket.h"
#include "foundation/system/crashdump.h"
#include "foundation/threading/thread.h"
#include "foundation/util/blob.h"
#include "foundation/util/globalinterntable.h"
#include "foundation/util/interntable.h"
#include "platform/messagebox.h"

// The attribute registry lives in the db library; a program without it has none to clear.
namespace Attr {
void ClearAttributeRegistry() __attribute__((weak));
}

namespace {

// Plain bytes: set before any step of the set-up, read before threads exist.
bool setUp = false;
bool exiting = false;
ExitHandler* firstExitHandler = nullptr;

// Bounded printf formatting of the reporting paths (4,096-byte buffer: at most 4,095
// characters, a longer result is cut).
constexpr size_t kReportBufferSize = 4096;

void FormatReport(char* buffer, const char* format, va_list args) {
    int length = std::vsnprintf(buffer, kReportBufferSize, format, args);
    if (length < 0) buffer[0] = '\0';
}

void WriteStandardOutput(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t written = ::write(STDOUT_FILENO, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Last steps of SystemExit. Registered with atexit at set-up, so it runs after the
// static destructors of everything constructed after the set-up: those may still use
// the blob heap and the class registry.
void TearDownAfterStaticDestructors() {
    if (!exiting) return;  // a plain return from main leaves them to the system
    Blob::ShutdownBlobHeap();
    Factory::Destroy();
    if (Attr::ClearAttributeRegistry != nullptr) Attr::ClearAttributeRegistry();
}

}  // namespace

void SystemSetup() {
    if (setUp) return;
    setUp = true;

    Threading::Thread::SetMyThreadName("MainThread");
    Memory::SetupHeaps();
    Memory::Heap::Setup();
    Blob::SetupBlobHeap();
    Win360::Win360Socket::InitNetwork();
    InstallCrashDumpFilter();
    std::atexit(TearDownAfterStaticDestructors);
    new GlobalInternTable;
    new InternTable;
}

bool IsSystemSetUp() { return setUp; }

void SystemExit(int32_t exitCode) {
    exiting = true;
    if (GlobalInternTable::HasInstance()) delete GlobalInternTable::Instance();
    if (InternTable::HasInstance()) delete InternTable::Instance();
    for (ExitHandler* handler = firstExitHandler; handler != nullptr; handler = handler->Next()) {
        handler->OnExit();
    }
    // Registered exit functions and static destructors, then the teardown registered by
    // the set-up, then the end of the process with the code.
    std::exit(exitCode);
}

void Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (IO::Console::HasInstance()) {
        IO::Console::Instance()->Print(format, args);
    } else {
        char text[kReportBufferSize];
        FormatReport(text, format, args);
        WriteStandardOutput(text);
    }
    va_end(args);
}

void DebugOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (IO::Console::HasInstance()) {
        IO::Console::Instance()->DebugOut(format, args);
    } else {
        char text[kReportBufferSize];
        FormatReport(text, format, args);
        Win32::Win32ConsoleHandler::WriteDebuggerOutput(text, static_cast<int32_t>(std::strlen(text)));
    }
    va_end(args);
}

void Warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (IO::Console::HasInstance()) {
        IO::Console::Instance()->Warning(format, args);
    } else {
        char text[kReportBufferSize];
        FormatReport(text, format, args);
        SystemMessageBox(text);
    }
    va_end(args);
}

void Confirm(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (IO::Console::HasInstance()) {
        IO::Console::Instance()->Confirm(format, args);
    } else {
        char text[kReportBufferSize];
        FormatReport(text, format, args);
        SystemMessageBox(text);
    }
    va_end(args);
}

void Error(const char* format, ...) {
    if (!IO::Console::HasInstance()) SystemError(format);  // the bare format text
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    IO::Console::Instance()->Error(format, args);
    // Still here: no handler ended the process (a console without handlers, or only
    // handlers that drop the report). A fatal error must not return to its caller.
    char text[kReportBufferSize];
    FormatReport(text, format, again);
    va_end(again);
    va_end(args);
    SystemError(text);
}

void AssertionFailed(const char* expression, const char* file, int line) {
    if (!IO::Console::HasInstance()) SystemError(expression);
    Error("*** VANTRIS ASSERTION ***\nexpression: %s\nfile: %s\nline: %d\n", expression, file, line);
}

void AssertionFailedMessage(const char* expression, const char* message, const char* file, int line) {
    if (!IO::Console::HasInstance()) SystemError(expression);
    Error("*** VANTRIS ASSERTION ***\nprogrammer says: %s\nexpression: %s\nfile: %s\nline: %d\n", message,
          expression, file, line);
}

void SystemError(const char* text) {
    // The dump file is created first so that the message can say where it is.
    const int dumpFile = OpenCrashDump();
    static char message[kReportBufferSize + 1200];
    if (dumpFile >= 0) {
        std::snprintf(message, sizeof(message), "%s\n\nCrash dump: %s", text, GetLastCrashDumpPath());
    } else {
        std::snprintf(message, sizeof(message), "%s\n\nNo crash dump could be written.", text);
    }
    Platform::ShowMessageBox("VANTRIS3 SYSTEM ERROR", message, Platform::kMessageBoxFatalStyle);
    WriteCrashDumpTo(dumpFile, nullptr);
    // The dump is written; the abort below must end the process without a second one.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

int SystemMessageBox(const char* text) {
    // The game window steps aside for the box and stays minimised afterwards.
    Platform::MinimiseWindow("Vantris3::MainWindow");
    return Platform::ShowMessageBox("VANTRIS3 MESSAGE", text, Platform::kMessageBoxFatalStyle);
}

int64_t SleepMilliseconds(double seconds) {
    double milliseconds = seconds * 1000.0;
    if (!(milliseconds > 0.0)) return 0;
    if (milliseconds >= 9.0e18) return INT64_MAX;
    return static_cast<int64_t>(milliseconds);
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(SleepMilliseconds(seconds)));
}

ExitHandler::ExitHandler() : next_(firstExitHandler) { firstExitHandler = this; }
ExitHandler* ExitHandler::First() { return firstExitHandler; }
