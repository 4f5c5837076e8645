#include "foundation/messaging/dispatcher.h"

VANTRIS_IMPLEMENT_CLASS(Messaging::Dispatcher, "MDIS", Messaging::Port)

namespace Messaging {

// The lists are made as ids come: most dispatchers (one per entity) serve a handful of ids,
// and reserving the 64 lists up front cost every entity about 1.5 KB.
Dispatcher::Dispatcher() {}

Dispatcher::~Dispatcher() {}

void Dispatcher::Attach(const RefPtr<Port>& port, bool first) {
    ports_.Append(port);
    const Array<MessageId>& ids = port->GetAcceptedMessages();
    for (int32_t i = 0; i < ids.Size(); i++) {
        const MessageId id = ids[i];
        InsertAcceptedId(id);
        int32_t listIndex = idMap_.FindIndex(id);
        if (listIndex == -1) {
            portLists_.Append(Array<RefPtr<Port>>(0, 8));
            idMap_.Add(id, portLists_.Size() - 1);
            listIndex = idMap_.FindIndex(id);
        }
        Array<RefPtr<Port>>& list = portLists_[idMap_.ValueAtIndex(listIndex)];
        if (first) {
            list.Insert(0, port);
        } else {
            list.Append(port);
        }
    }
}

void Dispatcher::AttachPort(const RefPtr<Port>& port) { Attach(port, false); }

void Dispatcher::AttachPortFirst(const RefPtr<Port>& port) { Attach(port, true); }

void Dispatcher::RemovePort(const RefPtr<Port>& port) {
    const int32_t portIndex = ports_.FindIndex(port);
    if (portIndex == -1) {
        return;
    }
    // The port array may hold the last reference; keep the port alive until done.
    RefPtr<Port> keep = port;
    const Array<MessageId>& ids = keep->GetAcceptedMessages();
    for (int32_t i = 0; i < ids.Size(); i++) {
        const int32_t mapIndex = idMap_.FindIndex(ids[i]);
        if (mapIndex == -1) {
            continue;
        }
        Array<RefPtr<Port>>& list = portLists_[idMap_.ValueAtIndex(mapIndex)];
        const int32_t entry = list.FindIndex(keep);
        if (entry != -1) {
            list.EraseIndex(entry);
        }
    }
    ports_.EraseIndex(portIndex);
}

bool Dispatcher::HasPort(const RefPtr<Port>& port) const { return ports_.FindIndex(port) != -1; }

void Dispatcher::HandleMessage(const RefPtr<Message>& msg) {
    const int32_t mapIndex = idMap_.FindIndex(msg->GetId());
    if (mapIndex == -1) {
        return;
    }
    const int32_t listIndex = idMap_.ValueAtIndex(mapIndex);
    // Indexing afresh each step: a receiver may attach or remove ports meanwhile, which can
    // move the lists.
    for (int32_t i = 0; i < portLists_[listIndex].Size(); i++) {
        RefPtr<Port> port = portLists_[listIndex][i];
        port->HandleMessage(msg);
    }
}

}  // namespace Messaging
