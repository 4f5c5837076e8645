/*
 * Relays a member entity's visibility and enable requests to its container, the entity whose Guid
 * is in the member's Container attribute. Each relayed message looks the container up again and
 * keeps the result in container. When the member has no valid container Guid, the last container
 * found stays in use. Every other message goes to the base property.
 */
#include "properties/containedproperty.h"

#include "db/attr/attributes.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "script/actions/setenable.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ContainedProperty, "COPR", Game::Property)

namespace Q2DGameFeature {

namespace {

// A member without Container gets a default Guid, and the callers test IsValid before any lookup.
Guid ContainerGuid(const Game::Entity& entity) {
    return entity.HasAttr(Attr::Container) ? entity.GetGuid(Attr::Container) : Guid();
}

}  // namespace

ContainedProperty::ContainedProperty() = default;

ContainedProperty::~ContainedProperty() = default;

void ContainedProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Actions::SetEnable::Id);
    Game::Property::RegisterAcceptedMessages();
}

void ContainedProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void ContainedProperty::RegisterFrameCallbacks() { GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render); }

void ContainedProperty::OnActivate() { Game::Property::OnActivate(); }

void ContainedProperty::OnDeactivate() { Game::Property::OnDeactivate(); }

void ContainedProperty::OnLoad() {}

void ContainedProperty::OnRender() {}

void ContainedProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    const Game::Entity* entity = GetEntity().Get();
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        // What the container sends itself is not reported back to it.
        if (static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->extra != 0) return;
        const Guid containerGuid = ContainerGuid(*entity);
        if (containerGuid.IsValid() && EntityManager::HasInstance()) {
            // A member of a container that does not exist is broken content.
            container = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, containerGuid), true);
        }
        // The same message object is passed on, so the container receives the member's request
        // unchanged.
        if (container.IsValid()) container->GetDispatcher()->HandleMessage(msg);
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        const Guid containerGuid = ContainerGuid(*entity);
        if (containerGuid.IsValid() && EntityManager::HasInstance()) {
            // Unlike the visibility path, this lookup is made without the extra true argument.
            container = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, containerGuid));
        }
        // Internal enables are not relayed, although the container is still looked up for them.
        if (!static_cast<const Actions::SetEnable*>(msg.Get())->isInternal && container.IsValid()) {
            container->GetDispatcher()->HandleMessage(msg);
        }
    } else {
        Game::Property::HandleMessage(msg);
    }
}

}  // namespace Q2DGameFeature
