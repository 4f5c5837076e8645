// EntityManager: owner of the running level's entities. Registers and activates them,
// gives them their load and start calls, runs their per-frame callback lists in the frame
// passes, removes and deletes them (at once or at the next safe point of the frame) and
// finds them by attribute value or category. Attached by the base game feature unit; one
// per main thread, reached through Instance().
#pragma once

#include <cstdint>

#include "db/attr/attribute.h"
#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/entity.h"
#include "game/manager.h"

class EntityManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(EntityManager)
    VANTRIS_DECLARE_SINGLETON(EntityManager)

public:
    /// Kinds of deferred work; 0 marks a broken job.
    enum JobType : int32_t {
        InvalidJob = 0,
        RemoveJob = 1,
        DeleteJob = 2,
    };

    struct DelayedJob {
        int32_t type = InvalidJob;
        RefPtr<Game::Entity> entity;
    };

    /// Answers whether the application window has lost the input focus. Installed by the
    /// input layer; without one the window counts as focused.
    using FocusLostQuery = bool (*)();

    EntityManager();
    ~EntityManager() override;

    // Manager hooks.
    /// Removes every entity and drops the pending jobs.
    void OnDeactivate() override;
    // Performance promise: a frame pass in which no entity is attached, removed or queued
    // allocates nothing and changes no reference count; entities with nothing registered
    // for a sweep cost one test. gameframework_bench holds it.
    /// Jobs, new entities to the active list (gain-activity callbacks), then the
    /// begin-frame and move-before sweeps. Does nothing while the window has no focus.
    void OnBeginFrame() override;
    /// Move-after and render sweeps, jobs, then the purge of removed entries.
    void OnEndFrame() override;
    void OnLoad() override;
    void OnSave() override;
    /// Every entity's OnSaveKeepingLevel, then the base.
    void OnSaveKeepingLevel() override;
    /// Jobs, every entity's OnStart, jobs again.
    void OnStart() override;
    void OnRenderDebug() override;

    // Registration.
    /// Registers and activates the entity; loads and starts it at once when the game
    /// server runs. It joins the per-frame lists at the next begin-frame pass.
    void AttachEntity(const RefPtr<Game::Entity>& entity);
    /// Deactivates the entity and drops it from every list; unknown entities are ignored.
    void RemoveEntity(const RefPtr<Game::Entity>& entity);
    /// Removes the entity and deletes its instance row, so it is gone from the saved world.
    void DeleteEntity(const RefPtr<Game::Entity>& entity);
    /// Queue the removal or deletion for the next safe point of the frame.
    void RemoveEntityDelayed(const RefPtr<Game::Entity>& entity) { QueueJob(RemoveJob, entity); }
    void DeleteEntityDelayed(const RefPtr<Game::Entity>& entity) { QueueJob(DeleteJob, entity); }
    /// Performs the queued jobs first in, first out, including jobs queued meanwhile.
    void HandleDelayedJobs();
    /// Removes every registered entity (level cleanup); queued jobs stay.
    void RemoveAllEntities();
    /// Flattens the frame sweeps now for the active list as the next begin-frame pass will
    /// leave it once the new entities have joined: a level load calls it, so the level's
    /// first frame does not walk all its entities for them. That pass keeps the lists only
    /// when the join left exactly that list and changed nothing else.
    void PrepareFrameListsForJoin();

    // Lookups over the loaded instance rows (never the database).
    /// Entities of the rows whose attribute equals the value; rows without an entity are
    /// skipped. firstOnly stops at the first matching row.
    Array<RefPtr<Game::Entity>> GetEntitiesByAttr(const Attr::Attribute& attr, bool firstOnly = false);
    /// Rows matching every attribute; a row without an entity gives a null entry.
    Array<RefPtr<Game::Entity>> GetEntitiesByAttrs(const Array<Attr::Attribute>& attrs, bool firstOnly = false);
    /// The entity of the first matching row, or null; null is fatal when failOnError is set.
    RefPtr<Game::Entity> GetEntityByAttr(const Attr::Attribute& attr, bool failOnError = false);
    RefPtr<Game::Entity> GetEntityByAttrs(const Array<Attr::Attribute>& attrs, bool failOnError = false);
    /// The entities bound to the category's loaded rows, in row order; empty for a name
    /// that is not a category or a category without loaded rows.
    Array<RefPtr<Game::Entity>> GetEntitiesByCategory(const ::String& category);

    // State, for the game layer and tests.
    /// Registered entities in attach order; removed ones are null until the next purge.
    const Array<RefPtr<Game::Entity>>& GetEntities() const {
        CompactLists();
        return entities_;
    }
    const Array<RefPtr<Game::Entity>>& GetActiveEntities() const {
        CompactLists();
        return activeEntities_;
    }
    const Array<RefPtr<Game::Entity>>& GetNewEntities() const {
        CompactLists();
        return newEntities_;
    }
    /// The registered entity with the unique id, or null.
    RefPtr<Game::Entity> GetEntityByUniqueId(uint32_t uniqueId) const;
    int32_t GetNumEntitiesById() const { return entitiesById_.Size(); }
    int32_t GetNumDelayedJobs() const { return delayedJobs_.Size(); }

    /// Installs the focus test of the input layer (null: always focused).
    static void SetFocusLostQuery(FocusLostQuery query);
    static bool IsFocusLost();

protected:
    void QueueJob(int32_t type, const RefPtr<Game::Entity>& entity);

private:
    /// One frame sweep flattened: the properties the sweep calls, in call order, and
    /// where each call stands in the plain walk, to resume that walk from there.
    struct FrameSlot {
        Game::Entity* entity;
        int32_t entityIndex;
        int32_t propertyIndex;
        int32_t listCount;
    };
    struct FrameList {
        bool built = false;
        uint64_t stamp = 0;
        Array<Game::Property*> properties;
        Array<FrameSlot> slots;
    };
    /// The lists of the four frame sweeps (callback kinds 0 to 3).
    static constexpr int32_t NumFrameLists = 4;

    /// Runs a callback list of every active entity of the active list; the list's length
    /// is read again before each entity.
    void SweepActive(Game::Entity::CallbackType type);
    /// The plain walk of a sweep from an index of the active list.
    void SweepActiveFrom(Game::Entity::CallbackType type, int32_t first);
    /// Flattens the order of the four sweeps for the current lists, in one walk over the
    /// active entities (a change makes all four stale at once).
    void BuildFrameLists();
    /// Fills the four lists from `count` entities in active-list order (entityAt(i) is the
    /// one at index i) and marks them built for the sweep stamp given.
    template <class EntityAt>
    void FillFrameLists(int32_t count, EntityAt entityAt, uint64_t stamp);
    /// After the join: keeps prepared lists when the active list is the one they were made
    /// for, else marks them stale. Either way nothing stays prepared.
    void SettlePreparedFrameLists();
    /// Calls the operation on every registered entity (removed entries skipped).
    void ForEachEntity(void (Game::Entity::*operation)());
    /// Erases the null entries left by removals.
    void PurgeRemoved();
    /// Takes the entity out of the active and new lists: while all entities are removed,
    /// an entity at a list's logical front only moves the front; else a real erase.
    void EraseFromFrameLists(Game::Entity* entity);
    /// Drops the entries before the logical fronts, so the lists read as the loops left
    /// them. The getters call it: a callback that looks at a list sees it exact.
    void CompactLists() const;

    SortedMap<uint32_t, RefPtr<Game::Entity>> entitiesById_;
    // Mutable with their logical fronts (below): the getters compact them.
    mutable Array<RefPtr<Game::Entity>> entities_;
    Array<DelayedJob> delayedJobs_;
    mutable Array<RefPtr<Game::Entity>> activeEntities_;
    mutable Array<RefPtr<Game::Entity>> newEntities_;
    FrameList frameLists_[NumFrameLists];
    /// The active list that prepared frame lists stand for until the join has checked it;
    /// empty when none are waiting. Compared by address only, never followed.
    Array<Game::Entity*> preparedActive_;
    /// Whether a removal left empty entries for the purge.
    bool hasRemovedEntries_ = false;
    // Removing all entities and activating the new ones both take entities from the front
    // of a list, in list order. Rather than erase each entry from the front, which moves the
    // rest of the list every time, they advance these logical fronts: entries before them
    // count as erased and are dropped in one go when the loop ends (or a getter is called).
    // Outside those loops every front is 0.
    mutable int32_t entitiesFront_ = 0;
    mutable int32_t activeFront_ = 0;
    mutable int32_t newFront_ = 0;
    /// Nesting depth of RemoveAllEntities.
    int32_t removingAll_ = 0;
};

VANTRIS_REGISTER_CLASS(EntityManager);
