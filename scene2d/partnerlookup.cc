#include "scene2d/partnerlookup.h"

#include <mutex>
#include <string>
#include <vector>

#include "foundation/core/factory.h"
#include "game/gameserver.h"

namespace Q2D {

namespace {

// The class record of a name (null when no such class is linked in). The registry is
// complete before the game runs, so each name is looked up once: the frame's lookups
// make no name strings.
const Rtti* RttiByName(const char* className) {
    struct Known {
        std::string name;
        const Rtti* rtti;
    };
    static std::mutex lock;
    static std::vector<Known> known;
    const std::lock_guard<std::mutex> guard(lock);
    for (const Known& k : known)
        if (k.name == className) return k.rtti;
    const String name(className);
    const Rtti* rtti = Factory::Instance()->ClassExists(name) ? Factory::Instance()->FindRtti(name) : nullptr;
    known.push_back(Known{className, rtti});
    return rtti;
}

}  // namespace

Game::Manager* FindManager(const char* className) {
    if (!Game::GameServer::HasInstance()) return nullptr;
    const Rtti* wanted = RttiByName(className);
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

void SendToManager(const char* className, const RefPtr<Messaging::Message>& msg) {
    Game::Manager* manager = FindManager(className);
    if (manager != nullptr) manager->HandleMessage(msg);
}

Messaging::MessageId MessageIdByName(const char* className) {
    if (!Factory::Instance()->ClassExists(String(className))) return nullptr;
    // Every instance of a class answers the class's one static id object.
    RefPtr<Core::RefCounted> sample = Factory::Instance()->Create(String(className));
    if (!sample.IsValid() || !sample->IsA(Messaging::Message::RTTI)) return nullptr;
    return static_cast<Messaging::Message*>(sample.Get())->GetId();
}

}  // namespace Q2D
