// HandlerThreadBase: a thread that owns a list of message handlers and offers them the
// messages that reach it, with the shared steps its DoWork loop is built from (open and
// close handlers, handle a batch of messages, deferred completion, per-pass DoWork).
// Subclasses provide the queue and the loop; AsyncPort is its sender side.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/messaging/handler.h"
#include "foundation/messaging/message.h"
#include "foundation/threading/criticalsection.h"
#include "foundation/threading/event.h"
#include "foundation/threading/thread.h"
#include "foundation/util/array.h"

namespace Messaging {

class HandlerThreadBase : public Threading::Thread {
    VANTRIS_DECLARE_CLASS(HandlerThreadBase)

    HandlerThreadBase();
    ~HandlerThreadBase() override;

    /// Queues a message for the thread; empty here.
    virtual void AddMessage(const RefPtr<Message>& msg);
    /// Removes a still-queued message; empty here.
    virtual void CancelMessage(const RefPtr<Message>& msg);
    /// Sleeps until the message is handled, re-checking after every handled-something signal.
    virtual void WaitForMessage(const RefPtr<Message>& msg);

    /// Handler list changes, under the handler lock; handlers are neither opened nor closed.
    void AttachHandler(const RefPtr<Handler>& handler);
    void RemoveHandler(const RefPtr<Handler>& handler);
    void ClearHandlers();
    /// Sleeps until the thread has opened its handlers.
    void WaitForHandlersOpened();

    int32_t GetNumHandlers();
    int32_t GetNumDeferredMessages() const { return deferredMessages_.Size(); }

protected:
    /// Opens every handler, then signals the handlers-opened event.
    void OpenHandlers();
    /// Closes every handler.
    void CloseHandlers();
    /// Gives every handler its DoWork call, opening any that is not open yet.
    void RunHandlersDoWork();
    /// Marks handled every deferred message whose work is done; true when any was.
    bool ProcessDeferredMessages();
    /// Drops the deferred messages without marking them handled.
    void ClearDeferredMessages();
    /// Offers each message (and each message a batch carries) to the handlers; true when
    /// any message was handled. Each entry is cleared once its message is done with.
    bool HandleMessages(Array<RefPtr<Message>>& messages);
    /// Offers one message to the handlers until one takes it. Called with the handler lock held.
    bool HandleMessage(const RefPtr<Message>& msg);
    /// Wakes senders waiting for a message.
    void SignalMessageHandled() { messageHandledEvent_.Signal(); }

private:
    Threading::Event messageHandledEvent_;
    Threading::Event handlersOpenedEvent_;
    Threading::CriticalSection handlerLock_;
    Array<RefPtr<Handler>> handlers_;
    Array<RefPtr<Message>> deferredMessages_;
};

}  // namespace Messaging
