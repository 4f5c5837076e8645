#include "platform/messagebox.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Platform {

namespace {
// Atomics because a fatal error may show a box on any thread while the display layer
// installs or removes its hooks on the main thread.
std::atomic<MessageBoxHook> messageBoxHook{nullptr};
std::atomic<MinimiseWindowHook> minimiseWindowHook{nullptr};

// Plain write(2) rather than stdio: this runs on the fatal path, possibly while another
// thread holds a stdio lock, and must not allocate.
void WriteAll(const char* text, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written <= 0) return;  // nothing to report to: the box text is best effort
        text += written;
        size -= static_cast<size_t>(written);
    }
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook.store(hook); }

void SetMinimiseWindowHook(MinimiseWindowHook hook) { minimiseWindowHook.store(hook); }

int ShowMessageBox(const char* title, const char* text, uint32_t style) {
    if (title == nullptr) title = "";
    if (text == nullptr) text = "";
    WriteAll("[", 1);
    WriteAll(title, std::strlen(title));
    WriteAll("]\n", 2);
    size_t length = std::strlen(text);
    WriteAll(text, length);
    if (length == 0 || text[length - 1] != '\n') WriteAll("\n", 1);

    MessageBoxHook hook = messageBoxHook.load();
    return hook ? hook(title, text, style) : kMessageBoxOk;
}

bool MinimiseWindow(const char* windowClass) {
    MinimiseWindowHook hook = minimiseWindowHook.load();
    return hook ? hook(windowClass) : false;
}

}  // namespace Platform
