#include "foundation/messaging/dispatcher.h"

#include <cstdint>

VANTRIS_IMPLEMENT_CLASS(Messaging::Dispatcher, "MDIS", Messaging::Port)

namespace Messaging {

namespace {
// Dispatching walks plain pointers (no counted reference per receiver and message); a port
// dropped by a dispatcher while a dispatch runs on this thread lives until the outermost
// dispatch ends, as the receiver may be the one running. Plain thread-locals, so a
// dispatcher destroyed late in the process's exit finds them still usable.
thread_local int32_t dispatchDepth = 0;
thread_local Array<RefPtr<Port>>* keptPorts = nullptr;

void KeepWhileDispatching(const RefPtr<Port>& port) {
    if (dispatchDepth == 0) return;
    if (keptPorts == nullptr) keptPorts = new Array<RefPtr<Port>>;
    keptPorts->Append(port);
}

void LeaveDispatch() {
    if (--dispatchDepth > 0 || keptPorts == nullptr) return;
    // Released after the list is unhooked: a port's destructor may dispatch again.
    Array<RefPtr<Port>>* kept = keptPorts;
    keptPorts = nullptr;
    delete kept;
}
}  // namespace

// The lists are made as ids come: most dispatchers (one per entity) serve a handful of ids,
// and reserving the 64 lists up front cost every entity about 1.5 KB.
Dispatcher::Dispatcher() {}

Dispatcher::~Dispatcher() {
    for (int32_t i = 0; dispatchDepth > 0 && i < ports_.Size(); i++) KeepWhileDispatching(ports_[i]);
}

void Dispatcher::Attach(const RefPtr<Port>& port, bool first) {
    portChanges_++;
    ports_.Append(port);
    const Array<MessageId>& ids = port->GetAcceptedMessages();
    for (int32_t i = 0; i < ids.Size(); i++) {
        const MessageId id = ids[i];
        InsertAcceptedId(id);
        int32_t listIndex = idMap_.FindIndex(id);
        if (listIndex == -1) {
            // Room for two ports: an entity's id is mostly taken by one or two of its
            // properties, and a list of eight cost each entity about a kilobyte.
            portLists_.Append(Array<RefPtr<Port>>(0, 2));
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
    portChanges_++;
    // The port array may hold the last reference; keep the port alive until done.
    RefPtr<Port> keep = port;
    KeepWhileDispatching(keep);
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

const Array<RefPtr<Port>>* Dispatcher::PortsOf(MessageId id) const {
    const int32_t mapIndex = idMap_.FindIndex(id);
    return mapIndex == -1 ? nullptr : &portLists_[idMap_.ValueAtIndex(mapIndex)];
}

int32_t Dispatcher::ListIndexOf(MessageId id) {
    if (id == recentIds_[1]) return recentLists_[1];
    const int32_t mapIndex = idMap_.FindIndex(id);
    if (mapIndex == -1) return -1;
    recentIds_[1] = recentIds_[0];
    recentLists_[1] = recentLists_[0];
    recentIds_[0] = id;
    recentLists_[0] = idMap_.ValueAtIndex(mapIndex);
    return recentLists_[0];
}

void Dispatcher::HandleMessage(const RefPtr<Message>& msg) {
    const MessageId id = msg->GetId();
    const int32_t listIndex = id == recentIds_[0] ? recentLists_[0] : ListIndexOf(id);
    if (listIndex == -1) return;
    // Indexing afresh each step: a receiver may attach or remove ports meanwhile, which can
    // move the lists.
    dispatchDepth++;
    for (int32_t i = 0; i < portLists_[listIndex].Size(); i++) {
        portLists_[listIndex][i].Get()->HandleMessage(msg);
    }
    LeaveDispatch();
}

}  // namespace Messaging
