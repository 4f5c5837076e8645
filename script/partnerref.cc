/*
 * Keeps one partner port and the two generation counters it was found under, looking the port up
 * again only when it is null or either counter has moved.
 */
#include "script/partnerref.h"

#include "game/gameserver.h"
#include "script/partners.h"

namespace Script {

Messaging::Port* PartnerRef::Get() {
    const uint64_t managers = Game::GameServer::GetManagersGeneration();
    const uint64_t services = Partners::GetServicesGeneration();
    if (port_ != nullptr && managers == managers_ && services == services_) return port_;
    port_ = Partners::FindPort(className_);
    managers_ = managers;
    services_ = services;
    return port_;
}

bool PartnerRef::Send(const RefPtr<Messaging::Message>& msg) {
    Messaging::Port* port = Get();
    // An absent partner sends nothing and reports false.
    if (port == nullptr) return false;
    port->HandleMessage(msg);
    return true;
}

}  // namespace Script
