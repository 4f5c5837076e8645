#include "platform/messagebox.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {
// Atomics because a fatal error may show a box on any thread while the display layer
// installs or removes its hooks on the main thread.
std::atomic<MessageBoxHook> messageBoxHook{nullptr};
std::atomic<MinimiseWindowHook> minimiseWindowHook{nullptr};

// Plain write(2) rather than stdio: this runs on the fatal path, possibly while another
// thread holds a stdio lock, and must not allocate.
void WriteAll(int fd, const char* text, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, text, size);
        if (written <= 0) return;  // nothing to report to: the box text is best effort
        text += written;
        size -= static_cast<size_t>(written);
    }
}
// "[title]", the text and a line feed when the text has none.
void WriteBox(int fd, const char* title, const char* text) {
    WriteAll(fd, "[", 1);
    WriteAll(fd, title, std::strlen(title));
    WriteAll(fd, "]\n", 2);
    size_t length = std::strlen(text);
    WriteAll(fd, text, length);
    if (length == 0 || text[length - 1] != '\n') WriteAll(fd, "\n", 1);
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook.store(hook); }

void SetMinimiseWindowHook(MinimiseWindowHook hook) { minimiseWindowHook.store(hook); }

int ShowMessageBox(const char* title, const char* text, uint32_t style) {
    if (title == nullptr) title = "";
    if (text == nullptr) text = "";
    WriteBox(STDERR_FILENO, title, text);

    MessageBoxHook hook = messageBoxHook.load();
    if (hook) return hook(title, text, style);
    return (style & kMessageBoxYesNo) != 0 ? kMessageBoxNo : kMessageBoxOk;
}

bool MinimiseWindow(const char* windowClass) {
    MinimiseWindowHook hook = minimiseWindowHook.load();
    return hook ? hook(windowClass) : false;
}

bool RecordMessageBox(const char* title, const char* text) {
    const char* path = std::getenv("VANTRIS_RECORD_MESSAGE_BOXES");
    if (path == nullptr || *path == '\0') return false;
    // Appended whole by one process at a time at most: boxes are rare and modal.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd == -1) return true;  // recording was asked for: never a real box instead
    WriteBox(fd, title ? title : "", text ? text : "");
    ::close(fd);
    return true;
}

int RecordedAnswer(uint32_t style) {
    if ((style & kMessageBoxYesNo) == 0) return kMessageBoxOk;
    const char* wanted = std::getenv("VANTRIS_RECORD_ANSWER");
    const bool yes = wanted != nullptr && std::strcmp(wanted, "yes") == 0;
    const char* path = std::getenv("VANTRIS_RECORD_MESSAGE_BOXES");
    if (path != nullptr && *path != '\0') {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd != -1) {
            const char* line = yes ? "answered: Yes\n" : "answered: No\n";
            WriteAll(fd, line, std::strlen(line));
            ::close(fd);
        }
    }
    return yes ? kMessageBoxYes : kMessageBoxNo;
}

}  // namespace Platform
