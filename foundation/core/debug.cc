// Placeholder reporting until the console exists: everything goes to standard error.
#include "foundation/core/debug.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
bool setUp = false;
ExitHandler* firstExitHandler = nullptr;

void Report(const char* format, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    std::fputs(buffer, stderr);
}
}  // namespace

void SystemSetup() {
    if (setUp) return;
    setUp = true;
}

void SystemExit(int32_t exitCode) {
    for (ExitHandler* h = firstExitHandler; h; h = h->Next()) h->OnExit();
    std::exit(exitCode);
}

#define VANTRIS_FORWARD(format) \
    va_list args;               \
    va_start(args, format);     \
    Report(format, args);       \
    va_end(args);

void Print(const char* format, ...) { VANTRIS_FORWARD(format) }
void DebugOut(const char* format, ...) { VANTRIS_FORWARD(format) }
void Warning(const char* format, ...) { VANTRIS_FORWARD(format) }
void Confirm(const char* format, ...) { VANTRIS_FORWARD(format) }
void Error(const char* format, ...) {
    VANTRIS_FORWARD(format)
    std::abort();
}

void AssertionFailed(const char* expression, const char* file, int line) {
    Error("*** VANTRIS ASSERTION ***\nexpression: %s\nfile: %s\nline: %d\n", expression, file, line);
}
void AssertionFailedMessage(const char* expression, const char* message, const char* file, int line) {
    Error("*** VANTRIS ASSERTION ***\nprogrammer says: %s\nexpression: %s\nfile: %s\nline: %d\n", message,
          expression, file, line);
}
void SystemError(const char* text) {
    std::fprintf(stderr, "VANTRIS3 SYSTEM ERROR\n%s\n", text);
    std::abort();
}
int SystemMessageBox(const char* text) {
    std::fprintf(stderr, "VANTRIS3 MESSAGE\n%s\n", text);
    return 1;
}
void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0)));
}

ExitHandler::ExitHandler() : next_(firstExitHandler) { firstExitHandler = this; }
ExitHandler* ExitHandler::First() { return firstExitHandler; }
