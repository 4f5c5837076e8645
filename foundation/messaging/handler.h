// A receiver attached to a port (or to a handler thread): it is offered every message and
// answers whether it took it. DoWork gives it periodic time on a handler thread.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/message.h"

namespace Messaging {

class Handler : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Handler)

    Handler();

    /// Overrides call the base operation.
    virtual void Open();
    virtual void Close();
    /// True when the handler took the message; the base takes nothing.
    virtual bool HandleMessage(const RefPtr<Message>& msg);
    /// Called once per pass of a handler thread's loop; empty here.
    virtual void DoWork();

    bool IsOpen() const { return isOpen_; }

private:
    bool isOpen_;
};

}  // namespace Messaging
