// A message port: Send offers a message to every attached handler; subclasses react to
// messages themselves in HandleMessage, which a Dispatcher calls for the ids the port
// declared in RegisterAcceptedMessages. Single-threaded: no locks.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/handler.h"
#include "foundation/messaging/id.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"

namespace Messaging {

class Port : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Port)

    Port();
    /// Releases the handlers without closing them.
    ~Port() override;

    /// Subclasses insert their ids with RegisterMessage, then call the base. The owner
    /// calls it once, before attaching the port to a dispatcher.
    virtual void RegisterAcceptedMessages();
    /// Offers the message to every handler; each one that takes it marks it handled.
    virtual void Send(const RefPtr<Message>& msg);
    /// The port's own reaction; nothing in the base.
    virtual void HandleMessage(const RefPtr<Message>& msg);

    /// Adds the id to the accepted list (sorted, without duplicates).
    void RegisterMessage(const Messaging::Id& id);
    const Array<MessageId>& GetAcceptedMessages() const { return acceptedMessages_; }

    /// Appends the handler and opens it.
    void AttachHandler(const RefPtr<Handler>& handler);
    /// Closes and removes an attached handler; one that is not attached is ignored.
    void RemoveHandler(const RefPtr<Handler>& handler);
    /// Closes every open handler in list order, then empties the list.
    void RemoveAllHandlers();
    const Array<RefPtr<Handler>>& GetHandlers() const { return handlers_; }

protected:
    /// Adds an id given as a value (used by dispatchers merging their ports' lists).
    void InsertAcceptedId(MessageId id);

private:
    Array<RefPtr<Handler>> handlers_;
    Array<MessageId> acceptedMessages_;
};

}  // namespace Messaging
