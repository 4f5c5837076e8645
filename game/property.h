// Game::Property: base of every entity property. A message port bound to one entity: the
// entity activates it, routes to it the messages whose ids it accepts and calls its
// per-frame operations through the callback lists it registered in.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/port.h"

namespace Game {

class Entity;

class Property : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(Property)

    Property();
    /// Releases the entity reference.
    ~Property() override;

    /// Called by the factory manager on a temporary instance, inside the attribute bracket
    /// of a category, so that the category's table gets a column for each attribute the
    /// property uses.
    virtual void DeclareAttributes();
    /// Called on activation: registers with the entity for the callback kinds the property
    /// implements. The base registers for none.
    virtual void RegisterFrameCallbacks();
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void OnLoad();
    virtual void OnStart();
    virtual void OnSave();
    /// The world is saved while the level stays loaded: write what OnSave writes without
    /// changing what the entity shows or does. The base calls OnSave.
    virtual void OnSaveKeepingLevel();

    // Per-frame operations, called only through the entity's callback lists. A property
    // that registers for a list must override the matching one: the base versions are a
    // fatal callback set-up error.
    virtual void OnBeginFrame();
    virtual void OnMoveBefore();
    virtual void OnMoveAfter();
    virtual void OnRender();
    virtual void OnRenderDebug();
    virtual void OnLoseActivity();
    virtual void OnGainActivity();

    /// Called by the entity when the property is attached to it and removed from it.
    void SetEntity(const RefPtr<Entity>& entity);
    void ClearEntity();
    const RefPtr<Entity>& GetEntity() const { return entity_; }
    bool HasEntity() const { return entity_.IsValid(); }
    bool IsActive() const { return isActive_; }

private:
    // Counted: the property keeps its entity alive; the entity's deactivation removes the
    // property, which breaks the cycle.
    RefPtr<Entity> entity_;
    bool isActive_;
};

}  // namespace Game
