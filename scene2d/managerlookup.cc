/*
 * Finds an attached manager by registered class name and forwards messages to it. FindManager
 * resolves the name to a type record through the factory, then walks each feature unit in order
 * and each of its managers, returning the first whose type derives from that record.
 */
#include "scene2d/managerlookup.h"

#include "foundation/core/factory.h"
#include "game/gameserver.h"

namespace Q2D {

Game::Manager* FindManager(const char* className) {
    // Null when there is no game server or when no class is registered under the name.
    if (!Game::GameServer::HasInstance()) return nullptr;
    const Rtti* wanted = Factory::Instance()->FindRtti(String(className));
    if (wanted == nullptr) return nullptr;
    const Array<RefPtr<FeatureUnit>>& units = Game::GameServer::Instance()->GetFeatureUnits();
    for (int32_t u = 0; u < units.Size(); u++) {
        const Array<RefPtr<Game::Manager>>& managers = units[u]->GetManagers();
        for (int32_t m = 0; m < managers.Size(); m++) {
            if (managers[m]->GetTypeRecord()->IsDerivedFrom(*wanted)) return managers[m].Get();
        }
    }
    return nullptr;
}

// The message is dropped without notice when no matching manager is attached.
void SendToManager(const char* className, const RefPtr<Messaging::Message>& msg) {
    Game::Manager* manager = FindManager(className);
    if (manager != nullptr) manager->HandleMessage(msg);
}

}  // namespace Q2D
