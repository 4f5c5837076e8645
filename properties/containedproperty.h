// Q2DGameFeature::ContainedProperty: makes an entity a member of the container named by its
// Container attribute (the container's Guid). The member's own show, hide, enable and
// disable requests are passed on to the container, which remembers them (see
// Q2DContainerProperty); the requests the container itself sends are not echoed back.
// A Container Guid that names no attached entity is a fatal content error at the first
// visibility change.
#pragma once

#include "game/entity.h"
#include "game/property.h"

namespace Q2DGameFeature {

class ContainedProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(ContainedProperty)

    ContainedProperty();
    ~ContainedProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Registers for OnRender (the entity's render list).
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    void OnRender() override;

    /// The container found at the last forwarded request; null before one.
    const RefPtr<Game::Entity>& GetContainer() const { return container; }

private:
    RefPtr<Game::Entity> container;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ContainedProperty);
