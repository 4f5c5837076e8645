/*
 * The base handler's Open and Close only track isOpen_. Every output operation drops its text, and
 * the handler never reports input, so the console's input calls pass over it.
 */
#include "foundation/console/consolehandler.h"

VANTRIS_IMPLEMENT_CLASS(IO::ConsoleHandler, "CONH", Core::RefCounted);

namespace IO {

ConsoleHandler::ConsoleHandler() : isOpen_(false) {}

ConsoleHandler::~ConsoleHandler() {
    // The base Close on purpose: a derived part no longer exists here.
    if (isOpen_) ConsoleHandler::Close();
}

void ConsoleHandler::Open() { isOpen_ = true; }
void ConsoleHandler::Close() { isOpen_ = false; }
void ConsoleHandler::Update() {}
void ConsoleHandler::Print(const String&) {}
void ConsoleHandler::Error(const String&) {}
void ConsoleHandler::Warning(const String&) {}
void ConsoleHandler::Confirm(const String&) {}
void ConsoleHandler::DebugOut(const String&) {}
// The console's HasInput and GetInput skip this handler.
bool ConsoleHandler::HasInput() { return false; }
String ConsoleHandler::GetInput() { return String(); }

}  // namespace IO
