#include "game/entitymanager.h"

#include <utility>

#include "foundation/core/debug.h"
#include "game/categorymanager.h"
#include "game/gameserver.h"

VANTRIS_IMPLEMENT_CLASS(EntityManager, "MENT", Game::Manager)

namespace {

thread_local EntityManager::FocusLostQuery focusLostQuery = nullptr;

}  // namespace

VANTRIS_IMPLEMENT_SINGLETON(EntityManager)

EntityManager::EntityManager() { VANTRIS_CONSTRUCT_SINGLETON }

EntityManager::~EntityManager() { VANTRIS_DESTRUCT_SINGLETON }

void EntityManager::SetFocusLostQuery(FocusLostQuery query) { focusLostQuery = query; }

bool EntityManager::IsFocusLost() { return focusLostQuery != nullptr && focusLostQuery(); }

// ---- registration ----

void EntityManager::AttachEntity(const RefPtr<Game::Entity>& entity) {
    RefPtr<Game::Entity> keep = entity;
    entities_.Append(keep);
    newEntities_.Append(keep);
    entitiesById_.Add(keep->GetUniqueId(), keep);
    keep->OnActivate();
    if (Game::GameServer::HasInstance() && Game::GameServer::Instance()->IsStarted()) {
        keep->OnLoad();
        keep->OnStart();
    }
}

namespace {

/// First index from `first` on that holds the entity, or -1. Removals mostly find their
/// entity at `first`.
int32_t FindFrom(const Array<RefPtr<Game::Entity>>& list, int32_t first, const Game::Entity* entity) {
    for (int32_t i = first; i < list.Size(); i++) {
        if (list[i].Get() == entity) return i;
    }
    return -1;
}

/// Drops the entries before `front` and sets it to 0. The dropped references go last,
/// when the list is already in order again: a destructor may look at it.
void DropFront(Array<RefPtr<Game::Entity>>& list, int32_t& front) {
    if (front == 0) return;
    Array<RefPtr<Game::Entity>> rest;
    for (int32_t i = front; i < list.Size(); i++) rest.Append(std::move(list[i]));
    Array<RefPtr<Game::Entity>> dropped(std::move(list));
    list = std::move(rest);
    front = 0;
}

}  // namespace

void EntityManager::RemoveEntity(const RefPtr<Game::Entity>& entity) {
    // The argument may be an entry of one of the lists emptied below; a running sweep
    // may be inside one of the entity's methods.
    RefPtr<Game::Entity> keep = entity;
    if (Game::Entity::IsSweeping()) Game::Entity::KeepUntilSweepEnds(keep.Get());
    keep->OnDeactivate();
    const int32_t index = FindFrom(entities_, entitiesFront_, keep.Get());
    if (index != -1) {
        entities_[index] = nullptr;
        hasRemovedEntries_ = true;
    }
    const int32_t idIndex = entitiesById_.FindIndex(keep->GetUniqueId());
    if (idIndex != -1) {
        entitiesById_.ValueAtIndex(idIndex) = nullptr;
        hasRemovedEntries_ = true;
    }
    EraseFromFrameLists(keep.Get());
}

void EntityManager::EraseFromFrameLists(Game::Entity* entity) {
    const int32_t activeIndex = FindFrom(activeEntities_, activeFront_, entity);
    if (activeIndex != -1) {
        if (removingAll_ > 0 && activeIndex == activeFront_) {
            // Released now, not at the compaction: the entity goes while its memory is
            // still in the cache.
            activeEntities_[activeFront_++] = nullptr;
        } else {
            activeEntities_.EraseIndex(activeIndex);
        }
        Game::Entity::TouchSweepStamp();
    }
    const int32_t newIndex = FindFrom(newEntities_, newFront_, entity);
    if (newIndex != -1) {
        if (removingAll_ > 0 && newIndex == newFront_) {
            newEntities_[newFront_++] = nullptr;
        } else {
            newEntities_.EraseIndex(newIndex);
        }
    }
}

void EntityManager::CompactLists() const {
    // Entries of entities_ before its front are empty and so stand for nothing.
    DropFront(entities_, entitiesFront_);
    DropFront(activeEntities_, activeFront_);
    DropFront(newEntities_, newFront_);
}

void EntityManager::DeleteEntity(const RefPtr<Game::Entity>& entity) {
    RefPtr<Game::Entity> keep = entity;
    // Taken first: deactivation releases the entity's row.
    const bool hasRow = keep->GetValueTable().IsValid() && keep->GetRow() != -1;
    const CategoryManager::InstanceRow row(keep->GetCategory(), keep->GetValueTable(), keep->GetRow());
    RemoveEntity(keep);
    if (hasRow && CategoryManager::HasInstance()) CategoryManager::Instance()->DeleteInstance(row);
}

void EntityManager::QueueJob(int32_t type, const RefPtr<Game::Entity>& entity) {
    DelayedJob job;
    job.type = type;
    job.entity = entity;
    delayedJobs_.Append(job);
}

void EntityManager::HandleDelayedJobs() {
    while (!delayedJobs_.IsEmpty()) {
        // Taken out first: the job may queue further jobs, which run in this call.
        DelayedJob job = delayedJobs_[0];
        switch (job.type) {
            case InvalidJob: Error("EntityManager::HandleDelayedJobs():InvalidJobType");
            case RemoveJob: RemoveEntity(job.entity); break;
            case DeleteJob: DeleteEntity(job.entity); break;
            default: break;
        }
        delayedJobs_.EraseIndex(0);
    }
}

void EntityManager::RemoveAllEntities() {
    // In attach order: each time the first entity that is still registered. Callbacks may
    // remove entities (their entries turn empty and are passed over) or attach new ones
    // (appended, so removed as well).
    removingAll_++;
    while (entitiesFront_ < entities_.Size()) {
        if (entities_[entitiesFront_].IsValid()) {
            RemoveEntity(entities_[entitiesFront_]);
        } else {
            entitiesFront_++;
        }
    }
    entities_.Clear();
    entitiesFront_ = 0;
    entitiesById_.Clear();
    hasRemovedEntries_ = false;
    removingAll_--;
    CompactLists();
}

// ---- lookups ----

namespace {

/// The entity bound to a row: its user pointer, when that is a Game::Entity.
Game::Entity* EntityOfRow(const CategoryManager::InstanceRow& row) {
    const RefPtr<Db::ValueTable>& table = row.GetValueTable();
    if (!table.IsValid() || row.GetRow() < 0 || row.GetRow() >= table->GetNumRows()) return nullptr;
    // Rows only ever hold entities (bound by their activation) or null.
    auto* object = static_cast<Core::RefCounted*>(static_cast<Game::Entity*>(table->GetRowUserData(row.GetRow())));
    if (object == nullptr || !object->IsA(Game::Entity::RTTI)) return nullptr;
    return static_cast<Game::Entity*>(object);
}

}  // namespace

Array<RefPtr<Game::Entity>> EntityManager::GetEntitiesByAttr(const Attr::Attribute& attr, bool firstOnly) {
    Array<RefPtr<Game::Entity>> result;
    if (!CategoryManager::HasInstance()) return result;
    const Array<CategoryManager::InstanceRow> rows =
        CategoryManager::Instance()->FindInstancesByAttr(attr, true, firstOnly);
    for (const CategoryManager::InstanceRow& row : rows) {
        Game::Entity* entity = EntityOfRow(row);
        if (entity != nullptr) result.Append(entity);
    }
    return result;
}

Array<RefPtr<Game::Entity>> EntityManager::GetEntitiesByAttrs(const Array<Attr::Attribute>& attrs, bool firstOnly) {
    Array<RefPtr<Game::Entity>> result;
    if (!CategoryManager::HasInstance()) return result;
    const Array<CategoryManager::InstanceRow> rows =
        CategoryManager::Instance()->FindInstancesByAttrs(attrs, true, firstOnly);
    for (const CategoryManager::InstanceRow& row : rows) {
        result.Append(RefPtr<Game::Entity>(EntityOfRow(row)));
    }
    return result;
}

RefPtr<Game::Entity> EntityManager::GetEntityByAttr(const Attr::Attribute& attr, bool failOnError) {
    Array<RefPtr<Game::Entity>> found = GetEntitiesByAttr(attr, true);
    if (!found.IsEmpty()) return found[0];
    if (failOnError) {
        Error("GetEntityByAttr failed, no entity found (attr: %s=%s)!", attr.GetAttrId().GetName().AsCharPtr(),
              attr.ValueAsString().AsCharPtr());
    }
    return nullptr;
}

RefPtr<Game::Entity> EntityManager::GetEntityByAttrs(const Array<Attr::Attribute>& attrs, bool failOnError) {
    Array<RefPtr<Game::Entity>> found = GetEntitiesByAttrs(attrs, true);
    if (!found.IsEmpty()) return found[0];
    if (failOnError) {
        ::String text = "GetEntityByAttrs failed! \n";
        for (const Attr::Attribute& attr : attrs) {
            text.Append("attr: ");
            text.Append(attr.GetAttrId().GetName());
            text.Append("=");
            text.Append(attr.ValueAsString());
            text.Append("\n");
        }
        // The values are data: never a format string.
        Error("%s", text.AsCharPtr());
    }
    return nullptr;
}

Array<RefPtr<Game::Entity>> EntityManager::GetEntitiesByCategory(const ::String& category) {
    Array<RefPtr<Game::Entity>> result;
    CategoryManager* categoryManager = CategoryManager::Instance();
    if (categoryManager == nullptr) return result;
    const int32_t index = categoryManager->GetCategoryIndex(category);
    if (index == -1) return result;
    const RefPtr<Db::Dataset>& instances = categoryManager->GetCategoryByIndex(index).instances;
    if (!instances.IsValid() || !instances->GetValueTable().IsValid()) return result;
    const RefPtr<Db::ValueTable>& table = instances->GetValueTable();
    for (int32_t row = 0; row < table->GetNumRows(); row++) {
        Game::Entity* entity = EntityOfRow(CategoryManager::InstanceRow(category, table, row));
        if (entity != nullptr) result.Append(entity);
    }
    return result;
}

RefPtr<Game::Entity> EntityManager::GetEntityByUniqueId(uint32_t uniqueId) const {
    const int32_t index = entitiesById_.FindIndex(uniqueId);
    return index == -1 ? RefPtr<Game::Entity>() : entitiesById_.ValueAtIndex(index);
}

// ---- frame passes and hooks ----

namespace {

// How many calls ahead a flattened sweep asks for the property's first cache line: the
// properties lie scattered over the heap.
constexpr int32_t kPrefetchDistance = 8;

/// Calls the operation on the flattened properties until one call changes the sweep
/// stamp; returns the index of that call, or -1 when the list ran to its end. The
/// operation is a template argument so that each call is a plain virtual call.
template <void (Game::Property::*OPERATION)()>
int32_t CallFrameList(Game::Property* const* properties, int32_t count, uint64_t stamp) {
    for (int32_t i = 0; i < count; i++) {
        if (i + kPrefetchDistance < count) __builtin_prefetch(properties[i + kPrefetchDistance]);
        (properties[i]->*OPERATION)();
        if (Game::Entity::GetSweepStamp() != stamp) return i;
    }
    return -1;
}

}  // namespace

// A frame sweep walks the flattened list when nothing it depends on has changed since it
// was built: then the walk calls the same properties in the same order as the plain walk
// over the active list. A callback that changes a list, an entity's activity or the active
// list changes the stamp; the sweep then finishes with the plain walk from where it stands.
// Performance promise: with the lists unchanged, a frame pass allocates nothing and
// changes no reference count.
void EntityManager::SweepActive(Game::Entity::CallbackType type) {
    // A sweep started by a callback of another leaves the flattened lists alone: the outer
    // sweep may be walking them.
    const bool nested = Game::Entity::IsSweeping();
    Game::Entity::BeginSweep();
    if (nested) {
        SweepActiveFrom(type, 0);
    } else {
        FrameList& frame = frameLists_[type];
        // Prepared lists wait for the join that they assume.
        if (!frame.built || frame.stamp != Game::Entity::GetSweepStamp() || !preparedActive_.IsEmpty())
            BuildFrameLists();
        Game::Property* const* properties = frame.properties.begin();
        const int32_t count = frame.properties.Size();
        int32_t changedAt = -1;
        switch (type) {
            case Game::Entity::BeginFrame:
                changedAt = CallFrameList<&Game::Property::OnBeginFrame>(properties, count, frame.stamp);
                break;
            case Game::Entity::MoveBefore:
                changedAt = CallFrameList<&Game::Property::OnMoveBefore>(properties, count, frame.stamp);
                break;
            case Game::Entity::MoveAfter:
                changedAt = CallFrameList<&Game::Property::OnMoveAfter>(properties, count, frame.stamp);
                break;
            case Game::Entity::Render:
            default: changedAt = CallFrameList<&Game::Property::OnRender>(properties, count, frame.stamp); break;
        }
        if (changedAt != -1) {
            const FrameSlot slot = frame.slots[changedAt];
            slot.entity->RunCallbacksFrom(type, slot.propertyIndex + 1, slot.listCount);
            SweepActiveFrom(type, slot.entityIndex + 1);
        }
    }
    Game::Entity::EndSweep();
}

void EntityManager::SweepActiveFrom(Game::Entity::CallbackType type, int32_t first) {
    for (int32_t i = first; i < activeEntities_.Size(); i++) {
        Game::Entity* entity = activeEntities_[i].Get();
        if (entity->IsActive() && entity->HasCallbacks(type)) entity->RunCallbacks(type);
    }
}

void EntityManager::BuildFrameLists() {
    if (!preparedActive_.IsEmpty()) preparedActive_ = Array<Game::Entity*>();
    FillFrameLists(activeEntities_.Size(), [this](int32_t i) { return activeEntities_[i].Get(); },
                   Game::Entity::GetSweepStamp());
}

void EntityManager::PrepareFrameListsForJoin() {
    // Inside a sweep the lists may be walked right now.
    if (Game::Entity::IsSweeping()) return;
    CompactLists();
    if (newEntities_.IsEmpty()) return;
    const int32_t active = activeEntities_.Size();
    Array<Game::Entity*> prepared;
    prepared.Reserve(active + newEntities_.Size());
    for (int32_t i = 0; i < active; i++) prepared.Append(activeEntities_[i].Get());
    for (int32_t i = 0; i < newEntities_.Size(); i++) prepared.Append(newEntities_[i].Get());
    // Each entity's join moves the stamp on by one.
    FillFrameLists(prepared.Size(), [&prepared](int32_t i) { return prepared[i]; },
                   Game::Entity::GetSweepStamp() + uint64_t(newEntities_.Size()));
    preparedActive_ = std::move(prepared);
}

void EntityManager::SettlePreparedFrameLists() {
    if (preparedActive_.IsEmpty()) return;
    bool same = activeEntities_.Size() == preparedActive_.Size();
    for (int32_t i = 0; same && i < activeEntities_.Size(); i++) same = activeEntities_[i].Get() == preparedActive_[i];
    if (!same) {
        for (FrameList& frame : frameLists_) frame.built = false;
    }
    preparedActive_ = Array<Game::Entity*>();
}

template <class EntityAt>
void EntityManager::FillFrameLists(int32_t count, EntityAt entityAt, uint64_t stamp) {
    for (FrameList& frame : frameLists_) {
        frame.properties.Clear();
        frame.slots.Clear();
    }
    // Room for a call per entity at once: a new level adds thousands of entities, and
    // growing step by step would copy each list several times into fresh memory. Room not
    // written is never touched.
    for (FrameList& frame : frameLists_) {
        frame.properties.Reserve(count);
        frame.slots.Reserve(count);
    }
    for (int32_t i = 0; i < count; i++) {
        // The entities lie scattered over the heap: ask for the ones ahead early.
        if (i + kPrefetchDistance < count) __builtin_prefetch(entityAt(i + kPrefetchDistance));
        Game::Entity* entity = entityAt(i);
        if (!entity->IsActive()) continue;
        for (int32_t type = 0; type < NumFrameLists; type++) {
            const Array<RefPtr<Game::Property>>& list = entity->GetCallbacks(Game::Entity::CallbackType(type));
            FrameList& frame = frameLists_[type];
            for (int32_t j = 0; j < list.Size(); j++) {
                frame.properties.Append(list[j].Get());
                frame.slots.Append(FrameSlot{entity, i, j, list.Size()});
            }
        }
    }
    for (FrameList& frame : frameLists_) {
        frame.stamp = stamp;
        frame.built = true;
    }
}

void EntityManager::ForEachEntity(void (Game::Entity::*operation)()) {
    Game::Entity::BeginSweep();
    for (int32_t i = 0; i < entities_.Size(); i++) {
        Game::Entity* entity = entities_[i].Get();
        if (entity != nullptr) (entity->*operation)();
    }
    Game::Entity::EndSweep();
}

void EntityManager::PurgeRemoved() {
    // A cleanup in progress empties the lists itself.
    if (!hasRemovedEntries_ || removingAll_ > 0) return;
    hasRemovedEntries_ = false;
    CompactLists();
    int32_t kept = 0;
    for (int32_t i = 0; i < entities_.Size(); i++) {
        if (!entities_[i].IsValid()) continue;
        if (i != kept) entities_[kept] = std::move(entities_[i]);
        kept++;
    }
    while (entities_.Size() > kept) entities_.EraseIndex(entities_.Size() - 1);
    // The map has no erase: rebuild it from its live pairs, which stay in key order.
    bool anyEmpty = false;
    for (int32_t i = 0; i < entitiesById_.Size() && !anyEmpty; i++) anyEmpty = !entitiesById_.ValueAtIndex(i).IsValid();
    if (!anyEmpty) return;
    SortedMap<uint32_t, RefPtr<Game::Entity>> live;
    live.BeginBulkInsert();
    for (int32_t i = 0; i < entitiesById_.Size(); i++) {
        if (entitiesById_.ValueAtIndex(i).IsValid()) live.Add(entitiesById_.KeyAtIndex(i), entitiesById_.ValueAtIndex(i));
    }
    live.EndBulkInsert();
    entitiesById_ = live;
}

void EntityManager::OnDeactivate() {
    RemoveAllEntities();
    delayedJobs_.Clear();
    Game::Manager::OnDeactivate();
}

void EntityManager::OnBeginFrame() {
    if (IsFocusLost()) return;
    HandleDelayedJobs();
    if (newFront_ < newEntities_.Size()) {
        Game::Entity::BeginSweep();
        while (newFront_ < newEntities_.Size()) {
            Game::Entity* entity = newEntities_[newFront_].Get();
            if (entity->IsActive() && entity->HasCallbacks(Game::Entity::GainActivity)) entity->OnGainActivity();
            // An entity removed by its own gain-activity callback has left the list already
            // and must not join the active list. The reference moves over uncounted; the
            // emptied entry lies before the front.
            if (newFront_ < newEntities_.Size() && newEntities_[newFront_].Get() == entity) {
                activeEntities_.Append(std::move(newEntities_[newFront_]));
                newFront_++;
                Game::Entity::TouchSweepStamp();
            }
        }
        newEntities_.Clear();
        newFront_ = 0;
        Game::Entity::EndSweep();
        SettlePreparedFrameLists();
    }
    SweepActive(Game::Entity::BeginFrame);
    SweepActive(Game::Entity::MoveBefore);
}

void EntityManager::OnEndFrame() {
    SweepActive(Game::Entity::MoveAfter);
    SweepActive(Game::Entity::Render);
    HandleDelayedJobs();
    PurgeRemoved();
}

void EntityManager::OnLoad() {
    ForEachEntity(&Game::Entity::OnLoad);
    Game::Manager::OnLoad();
}

void EntityManager::OnSave() {
    ForEachEntity(&Game::Entity::OnSave);
    Game::Manager::OnSave();
}

void EntityManager::OnSaveKeepingLevel() {
    ForEachEntity(&Game::Entity::OnSaveKeepingLevel);
    // The base's own save, not its OnSaveKeepingLevel: that one would run OnSave here.
    Game::Manager::OnSave();
}

void EntityManager::OnStart() {
    HandleDelayedJobs();
    ForEachEntity(&Game::Entity::OnStart);
    HandleDelayedJobs();
}

void EntityManager::OnRenderDebug() {
    Game::Entity::BeginSweep();
    for (int32_t i = 0; i < entities_.Size(); i++) {
        Game::Entity* entity = entities_[i].Get();
        if (entity != nullptr && entity->HasCallbacks(Game::Entity::RenderDebug)) entity->OnRenderDebug();
    }
    Game::Entity::EndSweep();
}
