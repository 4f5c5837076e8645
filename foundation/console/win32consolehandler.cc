#include "foundation/console/win32consolehandler.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/core/coreserver.h"
#include "foundation/core/debug.h"
#include "foundation/threading/thread.h"

VANTRIS_IMPLEMENT_CLASS(Win32::Win32ConsoleHandler, "W32C", IO::ConsoleHandler);

namespace Win32 {

namespace {

// A descriptor that is not open reads as "no console": every write to it fails silently.
int StandardDescriptor(int fd) { return ::fcntl(fd, F_GETFD) == -1 ? -1 : fd; }

// Results are ignored: the only place to report a failed write would be this console.
void WriteText(int fd, const char* text, int32_t length) {
    if (fd < 0) return;
    size_t left = length > 0 ? static_cast<size_t>(length) : 0;
    while (left > 0) {
        ssize_t written = ::write(fd, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// The text of a report that a message box follows: the box's copy on standard error
// starts with its title in brackets, which belongs on a line of its own.
void WriteReport(int fd, const String& text) {
    WriteText(fd, text.AsCharPtr(), text.Length());
    if (text.IsEmpty() || text.AsCharPtr()[text.Length() - 1] != '\n') WriteText(fd, "\n", 1);
}

bool DebugOutputRequested() {
    const char* flag = std::getenv("VANTRIS_DEBUG_OUTPUT");
    if (flag != nullptr && flag[0] != '\0' && std::strcmp(flag, "0") != 0) return true;
    // A tracer (debugger) shows in the process status as a non-zero TracerPid.
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char status[4096];
    ssize_t size = ::read(fd, status, sizeof(status) - 1);
    ::close(fd);
    if (size <= 0) return false;
    status[size] = '\0';
    const char* tracer = std::strstr(status, "TracerPid:");
    return tracer != nullptr && std::atoi(tracer + std::strlen("TracerPid:")) != 0;
}

}  // namespace

Win32ConsoleHandler::Win32ConsoleHandler()
    : stdOut_(StandardDescriptor(STDOUT_FILENO)),
      stdIn_(StandardDescriptor(STDIN_FILENO)),
      stdErr_(StandardDescriptor(STDERR_FILENO)) {}

void Win32ConsoleHandler::WriteDebuggerOutput(const char* text, int32_t length) {
    if (DebugOutputRequested()) WriteText(STDERR_FILENO, text, length);
}

void Win32ConsoleHandler::Print(const String& text) { WriteText(stdOut_, text.AsCharPtr(), text.Length()); }

void Win32ConsoleHandler::Warning(const String& text) { WriteText(stdErr_, text.AsCharPtr(), text.Length()); }

void Win32ConsoleHandler::Confirm(const String& text) {
    WriteReport(stdErr_, text);
    SystemMessageBox(text.AsCharPtr());
}

void Win32ConsoleHandler::DebugOut(const String& text) { WriteDebuggerOutput(text.AsCharPtr(), text.Length()); }

void Win32ConsoleHandler::Error(const String& text) {
    const char* thread = Threading::Thread::GetMyThreadName();
    if (thread == nullptr) thread = "Main";
    const char* application =
        Core::CoreServer::HasInstance() ? Core::CoreServer::Instance()->GetAppName().AsCharPtr() : "???";
    String message;
    message.Format("*** ERROR ***\nApplication: %s\nThread: %s\nError: %s", application, thread, text.AsCharPtr());
    WriteReport(stdErr_, message);
    SystemError(message.AsCharPtr());
}

bool Win32ConsoleHandler::HasInput() {
    if (pending_.FindCharIndex('\n', 0) != -1) return true;
    if (stdIn_ < 0) return false;
    pollfd request{stdIn_, POLLIN, 0};
    if (::poll(&request, 1, 0) != 1 || (request.revents & (POLLIN | POLLHUP)) == 0) return false;
    // Readable also means "at end of input": then only a last line without its line end
    // still counts; otherwise only bytes actually waiting do.
    int waiting = 0;
    if (::ioctl(stdIn_, FIONREAD, &waiting) == 0 && waiting > 0) return true;
    return !pending_.IsEmpty();
}

String Win32ConsoleHandler::GetInput() {
    // One read of what is waiting, unless a whole line is pending already. Several lines
    // may come in one read: they are handed out one per call.
    bool atEnd = false;
    if (pending_.FindCharIndex('\n', 0) == -1 && stdIn_ >= 0) {
        char buffer[4096];
        ssize_t size;
        do {
            size = ::read(stdIn_, buffer, sizeof(buffer));
        } while (size < 0 && errno == EINTR);
        if (size > 0) {
            pending_.AppendRange(buffer, static_cast<int32_t>(size));
        } else {
            atEnd = true;
        }
    }
    String line;
    const int32_t end = pending_.FindCharIndex('\n', 0);
    if (end != -1) {
        line = pending_.ExtractRange(0, end);
        pending_ = pending_.ExtractToEnd(end + 1);
    } else if (atEnd) {
        // The last line of the input, without a line end.
        line = pending_;
        pending_ = String();
    }
    // A line typed half so far stays pending until its line end comes.
    line.TrimRight("\n\r");
    return line;
}

}  // namespace Win32
