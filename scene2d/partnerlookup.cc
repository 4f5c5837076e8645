/*
 * Resolves other subsystems' managers and message ids from registered class names. FindManager
 * leaves the search to the game server, SendToManager forwards a message to the manager found, and
 * MessageIdByName creates one instance of the named class to read its message id.
 */
#include "scene2d/partnerlookup.h"

#include "foundation/core/factory.h"
#include "game/gameserver.h"

namespace Q2D {

Game::Manager* FindManager(const char* className) {
    return Game::GameServer::HasInstance() ? Game::GameServer::Instance()->FindManager(className) : nullptr;
}

void SendToManager(const char* className, const RefPtr<Messaging::Message>& msg) {
    Game::Manager* manager = FindManager(className);
    if (manager != nullptr) manager->HandleMessage(msg);
}

Messaging::MessageId MessageIdByName(const char* className) {
    // An unknown name gives null before anything is created.
    if (!Factory::Instance()->ClassExists(String(className))) return nullptr;
    // Every instance of a class answers the class's one static id object.
    RefPtr<Core::RefCounted> sample = Factory::Instance()->Create(String(className));
    // A registered class that is not a message also gives null.
    if (!sample.IsValid() || !sample->IsA(Messaging::Message::RTTI)) return nullptr;
    return static_cast<Messaging::Message*>(sample.Get())->GetId();
}

}  // namespace Q2D
