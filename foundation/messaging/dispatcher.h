// A port that forwards each message, by id, to the attached ports that declared the id.
// It accepts the union of its ports' ids, so dispatchers nest. Single-threaded.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/id.h"
#include "foundation/messaging/message.h"
#include "foundation/messaging/port.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"

namespace Messaging {

class Dispatcher : public Port {
    VANTRIS_DECLARE_CLASS(Dispatcher)

    Dispatcher();
    ~Dispatcher() override;

    /// Calls HandleMessage of every port attached for the message's id, in list order.
    void HandleMessage(const RefPtr<Message>& msg) override;

    /// Attaches a port for every id of its (complete) accepted list, after earlier ports.
    void AttachPort(const RefPtr<Port>& port);
    /// As AttachPort, but the port receives each of its ids before the earlier ports.
    void AttachPortFirst(const RefPtr<Port>& port);
    /// Detaches a port; the id map and the (maybe empty) per-id lists keep their entries.
    void RemovePort(const RefPtr<Port>& port);
    bool HasPort(const RefPtr<Port>& port) const;
    /// The ports attached for the id, in dispatch order; null when no port ever took it.
    const Array<RefPtr<Port>>* PortsOf(MessageId id) const;
    /// Moves on with every port attached or removed: an answer of PortsOf holds while it
    /// stays the same.
    uint64_t GetPortChanges() const { return portChanges_; }

private:
    void Attach(const RefPtr<Port>& port, bool first);
    /// The index in portLists_ of the id's list, -1 when no port ever took the id
    /// (HandleMessage tests the latest id itself).
    int32_t ListIndexOf(MessageId id);

    Array<RefPtr<Port>> ports_;
    /// One list per id in use, made when the id's first port attaches.
    Array<Array<RefPtr<Port>>> portLists_;
    SortedMap<MessageId, int32_t> idMap_;
    /// The last two ids dispatched and the indices of their lists: an entity is sent the
    /// same few kinds of messages again and again. A list, once made, keeps its index for
    /// the dispatcher's life (ids are only added, lists only appended), so an answer never
    /// goes stale.
    MessageId recentIds_[2] = {nullptr, nullptr};
    int32_t recentLists_[2] = {-1, -1};
    uint64_t portChanges_ = 0;
};

}  // namespace Messaging
