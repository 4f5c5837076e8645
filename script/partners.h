// Script::Partners: how script actions and conditions reach the components they talk to
// from later subsystems (inventory, message windows, interface, levels, mini-games, cursor,
// sound, the widget manager, the UI renderer). A partner is found by its registered class name: a manager
// attached to a feature unit of the running game server, or a service object that
// registered itself here under its class name. A partner that is absent is simply not
// found; the caller then does nothing. The operations a partner offers the scripts are
// the small interfaces in script/partners/, which the partner's class implements. The
// 2D scene and the input server come earlier in the build and are used directly.
#pragma once

#include <cstdint>

#include "foundation/core/refcounted.h"
#include "foundation/messaging/message.h"
#include "foundation/messaging/port.h"
#include "game/entity.h"
#include "game/manager.h"

namespace Script {

class Partners {
public:
    /// The first attached manager of the class or of a class derived from it; null when no
    /// game server runs, the class is not registered or no such manager is attached.
    static Game::Manager* FindManager(const char* className);
    /// A registered service object, else an attached manager of that class.
    static Core::RefCounted* Find(const char* className);
    /// The partner seen through one of the interfaces of script/partners/, or null.
    template <class Interface>
    static Interface* FindAs(const char* className) {
        return dynamic_cast<Interface*>(Find(className));
    }

    /// Hands the message to the partner's HandleMessage (a manager or any registered
    /// dispatcher); false when the partner is absent.
    static bool Send(const char* className, const RefPtr<Messaging::Message>& msg);
    /// The port Send hands a message to (a service that is a port, else the manager), or null.
    static Messaging::Port* FindPort(const char* className);
    /// Moves on whenever a service registers or unregisters (see PartnerRef).
    static uint64_t GetServicesGeneration();

    /// The entity's first property of the registered class (or a class derived from it),
    /// seen through an interface of script/partners/; null when the class is not
    /// registered, the entity has no such property or it lacks the interface.
    template <class Interface>
    static Interface* FindPropertyAs(const Game::Entity* entity, const char* className) {
        Game::Property* property = FindProperty(entity, className);
        return property ? dynamic_cast<Interface*>(property) : nullptr;
    }
    static Game::Property* FindProperty(const Game::Entity* entity, const char* className);

    /// A service that is not a manager makes itself known under its class name (held
    /// without a reference; it unregisters before it goes away).
    static void RegisterService(const char* className, Core::RefCounted* service);
    static void UnregisterService(const char* className);
};

}  // namespace Script
