// AsyncPort: the sender's side of a handler thread. Send queues a message for the thread
// and returns at once; the sender then polls the handled flag (Peek) or sleeps until it is
// set (Wait, SendWait). Owned by the main thread; the handlers run on the handler thread.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/handler.h"
#include "foundation/messaging/handlerthreadbase.h"
#include "foundation/messaging/message.h"

namespace Messaging {

class AsyncPort : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(AsyncPort)

    AsyncPort();
    /// Closes the port when still open, then releases the thread.
    ~AsyncPort() override;

    /// Attaches a handler to the thread (it is opened on the thread).
    virtual void AttachHandler(const RefPtr<Handler>& handler);
    /// Removes a handler from the thread without closing it.
    virtual void RemoveHandler(const RefPtr<Handler>& handler);
    /// Starts the thread; returns once the thread has opened its handlers. False when the
    /// thread could not be started: the port stays closed.
    virtual bool Open();
    /// Stops the thread after its current pass and clears its handler list.
    virtual void Close();
    bool IsOpen() const { return isOpen_; }

    /// Queues the message for the thread; returns at once. A closed port takes nothing:
    /// the message stays unhandled.
    void Send(const RefPtr<Message>& msg);
    /// Send, then Wait. Returns at once on a closed port, the message unhandled.
    void SendWait(const RefPtr<Message>& msg);
    /// Whether the message has been handled; never blocks.
    bool Peek(const RefPtr<Message>& msg) const { return msg->Handled(); }
    /// Returns once the message has been handled, or at once while the port is closed
    /// (no thread would ever handle it).
    void Wait(const RefPtr<Message>& msg);
    /// Removes the message from the queue if the thread has not taken it yet.
    void Cancel(const RefPtr<Message>& msg);

    /// Set by the owner before Open.
    void SetHandlerThread(const RefPtr<HandlerThreadBase>& thread) { handlerThread_ = thread; }
    const RefPtr<HandlerThreadBase>& GetHandlerThread() const { return handlerThread_; }

private:
    RefPtr<HandlerThreadBase> handlerThread_;
    bool isOpen_ = false;
};

}  // namespace Messaging
