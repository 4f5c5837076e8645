// Q2D::Q2DStage: a named, ordered list of scene entities with one update pass and one
// render pass. The scene server creates stages; the game has one, "worldstage", which the
// 2D graphics feature unit keeps and hands to everything that puts entities on screen.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/keepduringpass.h"
#include "foundation/util/string.h"

namespace Q2D {

class Q2DEntity;

class Q2DStage : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Q2DStage)

    Q2DStage();
    ~Q2DStage() override;

    void SetName(const String& name) { name_ = name; }
    const String& GetName() const { return name_; }

    void Open();
    /// Drops every entity without telling it.
    void Close();
    /// Appends the entity, then lets it load its model and register (OnAttachToStage).
    void AttachEntity(const RefPtr<Q2DEntity>& entity);
    /// Takes the entity out of the list (the others keep their order), then lets it unload
    /// and unregister; an entity not on the stage is still told. An entity on the list
    /// twice leaves its first place when it is the first entity, its last place otherwise.
    void RemoveEntity(const RefPtr<Q2DEntity>& entity);
    /// RemoveEntity for a caller that holds the entity and will attach it again: the
    /// list's reference is handed to it rather than dropped (null when the entity was not
    /// on the stage).
    RefPtr<Q2DEntity> TakeEntity(const RefPtr<Q2DEntity>& entity);
    /// AttachEntity with a reference the caller hands over (one TakeEntity gave it): the
    /// list keeps it and counts no other. The caller holds the entity elsewhere too.
    void AttachTakenEntity(RefPtr<Q2DEntity>&& entity);
    const Array<RefPtr<Q2DEntity>>& GetEntities() const {
        DropTakenFront();
        return entities_;
    }

    /// Update and render passes, in attach order; neither runs while the pause screen is up.
    /// An entity removed (or the stage closed) during the update pass stays alive until
    /// the pass ends.
    void UpdateEntities();
    void RenderEntities();

private:
    /// The last place of the entity in the list, -1 when it is not there.
    int32_t IndexOf(const Q2DEntity* entity) const;
    /// Drops the emptied entries before `front_` (outside a pass).
    void DropTakenFront() const;

    String name_;
    // A level's removal takes its entities in attach order, each the first one left: they
    // are taken from the front by emptying their entry and moving `front_` on, instead of
    // moving every later entry down a place each time. The emptied entries are dropped at
    // the next look at the list.
    mutable Array<RefPtr<Q2DEntity>> entities_;
    mutable int32_t front_ = 0;
    int32_t passes_ = 0;  // update and render passes running (they walk the list by index)
    KeepDuringPass<Q2DEntity> updatePass_;  // entities removed while an update pass runs
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DStage);
