// Base of the console's output sinks. The console hands every formatted report to each
// attached handler, which decides where the text goes. This base is creatable and
// drops everything; concrete handlers override the operations they serve.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/util/string.h"

namespace IO {

class ConsoleHandler : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ConsoleHandler)

    ConsoleHandler();
    ~ConsoleHandler() override;

    /// Called when the handler is attached to the console.
    virtual void Open();
    /// Called when the handler is removed from the console.
    virtual void Close();
    /// Called once a frame through the console.
    virtual void Update();
    virtual void Print(const String& text);
    /// The fatal error report; a concrete handler ends the process here.
    virtual void Error(const String& text);
    virtual void Warning(const String& text);
    virtual void Confirm(const String& text);
    virtual void DebugOut(const String& text);
    /// Whether a typed input line is waiting.
    virtual bool HasInput();
    /// One input line, without its line end; empty when there is none.
    virtual String GetInput();

    bool IsOpen() const { return isOpen_; }

private:
    bool isOpen_;
};

}  // namespace IO
