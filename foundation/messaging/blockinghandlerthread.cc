/*
 * Runs the blocking handler loop. It opens the handlers, then on each wake completes deferred
 * messages, drains the queue at once and handles it, signals waiters, and gives every handler its
 * DoWork. On stop it drops the deferred messages and closes the handlers.
 */
#include "foundation/messaging/blockinghandlerthread.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::BlockingHandlerThread, "BLHT", Messaging::HandlerThreadBase)

namespace Messaging {

BlockingHandlerThread::BlockingHandlerThread() = default;

BlockingHandlerThread::~BlockingHandlerThread() {
    // Stopping here keeps this class's WakeUp available while the thread is stopped.
    if (IsRunning()) Stop();
}

void BlockingHandlerThread::WakeUp() { msgQueue_.Signal(); }

void BlockingHandlerThread::AddMessage(const RefPtr<Message>& msg) { msgQueue_.Enqueue(msg); }

void BlockingHandlerThread::CancelMessage(const RefPtr<Message>& msg) { msgQueue_.Erase(msg); }

void BlockingHandlerThread::DoWork() {
    OpenHandlers();
    // Kept across wakes, so taking the queue's messages allocates nothing once it has room.
    Array<RefPtr<Message>> messages(0, 8);
    while (!ThreadStopRequested()) {
        if (waitTimeout_ <= 0) {
            msgQueue_.Wait();
        } else {
            msgQueue_.Wait(waitTimeout_);
        }
        bool handledAny = ProcessDeferredMessages();
        if (!msgQueue_.IsEmpty()) {
            msgQueue_.DequeueAll(messages);
            handledAny = HandleMessages(messages) || handledAny;
            messages.Clear();
        }
        // A single signal per pass, however many were handled: each waiter re-checks its own
        // message's flag.
        if (handledAny) SignalMessageHandled();
        RunHandlersDoWork();
    }
    ClearDeferredMessages();
    CloseHandlers();
}

}  // namespace Messaging
