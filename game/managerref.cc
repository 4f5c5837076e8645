/*
 * Resolves the named manager through the game server, reusing the cached pointer while the
 * managers generation is unchanged.
 */
#include "game/managerref.h"

#include "game/gameserver.h"

namespace Game {

Manager* ManagerRef::Get() {
    const uint64_t now = GameServer::GetManagersGeneration();
    if (manager_ != nullptr && generation_ == now) return manager_;
    manager_ = GameServer::HasInstance() ? GameServer::Instance()->FindManager(className_) : nullptr;
    generation_ = now;
    return manager_;
}

}  // namespace Game
