#include "script/partners.h"

#include <atomic>
#include <string>
#include <vector>

#include "foundation/core/factory.h"
#include "foundation/util/string.h"
#include "game/gameserver.h"

namespace Script {

namespace {

/// A service registered under a class name; an unregistered one keeps its entry, empty.
struct Service {
    std::string name;
    Core::RefCounted* object;
};

// Few services register (the play screen's view, test doubles), and each message to a
// partner asks here first: a short list compared by name costs less than a sorted map
// keyed by String, which would make a String of the name on every look-up.
std::vector<Service>& Services() {
    static thread_local std::vector<Service> services;
    return services;
}

// Any thread's registration moves it on: a kept answer is then looked for again.
std::atomic<uint64_t> servicesGeneration{1};

Core::RefCounted* FindService(const char* className) {
    for (const Service& service : Services()) {
        if (service.object != nullptr && service.name == className) return service.object;
    }
    return nullptr;
}

}  // namespace

Game::Manager* Partners::FindManager(const char* className) {
    if (!Game::GameServer::HasInstance()) return nullptr;
    Game::GameServer* server = Game::GameServer::Instance();
    if (Game::Manager* manager = server->FindManager(className)) return manager;
    // A manager activating inside its unit's activation (an interface layout that asks the
    // texts manager for its texts) finds the managers of that unit activated before it.
    const FeatureUnit* activating = server->GetActivatingUnit();
    if (activating == nullptr) return nullptr;
    const Rtti* rtti = Factory::Instance()->FindRtti(className);
    if (!rtti) return nullptr;
    const Array<RefPtr<Game::Manager>>& managers = activating->GetManagers();
    for (int32_t m = 0; m < managers.Size(); m++) {
        if (managers[m]->IsA(*rtti)) return managers[m].Get();
    }
    return nullptr;
}

Core::RefCounted* Partners::Find(const char* className) {
    if (Core::RefCounted* service = FindService(className)) return service;
    return FindManager(className);
}

Messaging::Port* Partners::FindPort(const char* className) {
    if (Core::RefCounted* service = FindService(className)) return dynamic_cast<Messaging::Port*>(service);
    return FindManager(className);  // a manager is a port: no run-time cast needed
}

uint64_t Partners::GetServicesGeneration() { return servicesGeneration.load(std::memory_order_relaxed); }

bool Partners::Send(const char* className, const RefPtr<Messaging::Message>& msg) {
    Messaging::Port* port = FindPort(className);
    if (!port) return false;
    port->HandleMessage(msg);
    return true;
}

Game::Property* Partners::FindProperty(const Game::Entity* entity, const char* className) {
    if (!entity) return nullptr;
    const Rtti* rtti = Factory::Instance()->FindRtti(className);
    return rtti ? entity->FindProperty(*rtti).Get() : nullptr;
}

void Partners::RegisterService(const char* className, Core::RefCounted* service) {
    servicesGeneration.fetch_add(1, std::memory_order_relaxed);
    for (Service& entry : Services()) {
        if (entry.name == className) {
            entry.object = service;
            return;
        }
    }
    Services().push_back(Service{className, service});
}

void Partners::UnregisterService(const char* className) {
    servicesGeneration.fetch_add(1, std::memory_order_relaxed);
    for (Service& entry : Services()) {
        if (entry.name == className) entry.object = nullptr;
    }
}

}  // namespace Script
