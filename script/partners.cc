#include "script/partners.h"

#include "foundation/core/factory.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/gameserver.h"

namespace Script {

namespace {

SortedMap<String, Core::RefCounted*>& Services() {
    static thread_local SortedMap<String, Core::RefCounted*> services;
    return services;
}

}  // namespace

Game::Manager* Partners::FindManager(const char* className) {
    if (!Game::GameServer::HasInstance()) return nullptr;
    const Rtti* rtti = Factory::Instance()->FindRtti(className);
    if (!rtti) return nullptr;
    const auto search = [rtti](const FeatureUnit* unit) -> Game::Manager* {
        const Array<RefPtr<Game::Manager>>& managers = unit->GetManagers();
        for (int32_t m = 0; m < managers.Size(); m++) {
            if (managers[m]->IsA(*rtti)) return managers[m].Get();
        }
        return nullptr;
    };
    Game::GameServer* server = Game::GameServer::Instance();
    const Array<RefPtr<FeatureUnit>>& units = server->GetFeatureUnits();
    for (int32_t u = 0; u < units.Size(); u++) {
        if (Game::Manager* manager = search(units[u].Get())) return manager;
    }
    // A manager activating inside its unit's activation (an interface layout that asks the
    // texts manager for its texts) finds the managers of that unit activated before it.
    if (const FeatureUnit* activating = server->GetActivatingUnit()) return search(activating);
    return nullptr;
}

Core::RefCounted* Partners::Find(const char* className) {
    SortedMap<String, Core::RefCounted*>& services = Services();
    const int32_t index = services.FindIndex(className);
    if (index != -1 && services.ValueAtIndex(index)) return services.ValueAtIndex(index);
    return FindManager(className);
}

bool Partners::Send(const char* className, const RefPtr<Messaging::Message>& msg) {
    Messaging::Port* port = dynamic_cast<Messaging::Port*>(Find(className));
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
    SortedMap<String, Core::RefCounted*>& services = Services();
    const int32_t index = services.FindIndex(className);
    if (index != -1) {
        services.ValueAtIndex(index) = service;
    } else {
        services.Add(className, service);
    }
}

void Partners::UnregisterService(const char* className) {
    SortedMap<String, Core::RefCounted*>& services = Services();
    const int32_t index = services.FindIndex(className);
    // The map has no erase; an empty entry reads as absent.
    if (index != -1) services.ValueAtIndex(index) = nullptr;
}

}  // namespace Script
