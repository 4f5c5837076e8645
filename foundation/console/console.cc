/*
 * Each console call takes lock_, formats the text once where a format is given, and hands it to
 * every entry of handlers_ from front to back. AttachHandler inserts at index 0, so the handler
 * attached last receives text first. Close removes handlers from the front until none remain.
 * Constructing a console makes it the process's current console, and destruction clears that
 * pointer only while it still points here.
 */
#include "foundation/console/console.h"

#include "foundation/console/win32consolehandler.h"
#include "foundation/threading/scopedlock.h"

VANTRIS_IMPLEMENT_CLASS(IO::Console, "CNSL", Core::RefCounted);

namespace IO {

Console* Console::instance_ = nullptr;

// Any earlier console stops being current here without being closed.
Console::Console() : handlers_(0, 8), isOpen_(false) { instance_ = this; }

Console::~Console() {
    // Close and RemoveHandler take lock_ again on this thread while this guard already holds it.
    Threading::ScopedLock guard(lock_);
    if (isOpen_) Close();
    // A newer console may have taken the pointer meanwhile; it stays current.
    if (instance_ == this) instance_ = nullptr;
}

void Console::Open() {
    Threading::ScopedLock guard(lock_);
    AttachHandler(RefPtr<ConsoleHandler>(Win32::Win32ConsoleHandler::Create()));
    isOpen_ = true;
}

void Console::Close() {
    Threading::ScopedLock guard(lock_);
    while (handlers_.Size() > 0) {
        // A copy: RemoveHandler erases the slot the argument would otherwise refer to.
        RefPtr<ConsoleHandler> first = handlers_[0];
        RemoveHandler(first);
    }
    isOpen_ = false;
}

void Console::AttachHandler(const RefPtr<ConsoleHandler>& handler) {
    Threading::ScopedLock guard(lock_);
    // The handler is opened before it joins the list. For example, attaching A and then B gives
    // [B, A], so B sees each report before A.
    handler->Open();
    handlers_.Insert(0, handler);
}

void Console::RemoveHandler(const RefPtr<ConsoleHandler>& handler) {
    Threading::ScopedLock guard(lock_);
    int32_t index = handlers_.FindIndex(handler);
    if (index < 0) return;
    // This local reference keeps the handler alive through its Close and after its slot is erased,
    // even when the caller's argument refers to that slot.
    RefPtr<ConsoleHandler> keep = handlers_[index];
    keep->Close();
    handlers_.EraseIndex(index);
}

Array<RefPtr<ConsoleHandler>> Console::GetHandlers() {
    Threading::ScopedLock guard(lock_);
    // The array is returned by value, so callers can walk it without holding the lock.
    return handlers_;
}

void Console::Update() {
    Threading::ScopedLock guard(lock_);
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i]->Update();
}

void Console::Print(const String& text) {
    Threading::ScopedLock guard(lock_);
    for (int32_t i = 0; i < handlers_.Size(); i++) handlers_[i]->Print(text);
}

void Console::Dispatch(Operation operation, const char* format, va_list args) {
    Threading::ScopedLock guard(lock_);
    String text;
    text.FormatArgList(format, args);
    // Each handler's member for this operation is called through the member pointer. An Error
    // handler that ends the process leaves later handlers uncalled.
    for (int32_t i = 0; i < handlers_.Size(); i++) (handlers_[i].Get()->*operation)(text);
}

// Expands to the va_list and variadic overloads of one operation. Both forward to Dispatch with
// the ConsoleHandler member of the same name.
#define VANTRIS_CONSOLE_OPERATION(name)                               \
    void Console::name(const char* format, va_list args) {            \
        Dispatch(&ConsoleHandler::name, format, args);                \
    }                                                                 \
    void Console::name(const char* format, ...) {                     \
        va_list args;                                                 \
        va_start(args, format);                                       \
        Dispatch(&ConsoleHandler::name, format, args);                \
        va_end(args);                                                 \
    }

VANTRIS_CONSOLE_OPERATION(Print)
VANTRIS_CONSOLE_OPERATION(Error)
VANTRIS_CONSOLE_OPERATION(Warning)
VANTRIS_CONSOLE_OPERATION(Confirm)
VANTRIS_CONSOLE_OPERATION(DebugOut)

#undef VANTRIS_CONSOLE_OPERATION

bool Console::HasInput() {
    Threading::ScopedLock guard(lock_);
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        if (handlers_[i]->HasInput()) return true;
    }
    return false;
}

String Console::GetInput() {
    Threading::ScopedLock guard(lock_);
    for (int32_t i = 0; i < handlers_.Size(); i++) {
        // Only the first handler with input is read; the others keep theirs for later calls.
        if (handlers_[i]->HasInput()) return handlers_[i]->GetInput();
    }
    return String();
}

}  // namespace IO
