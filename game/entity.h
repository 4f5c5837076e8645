// Game::Entity: one object of a level (item, hotspot, picture, button...). It has no
// behaviour of its own: its attributes live in a row of its category's instance table and
// its behaviour in the properties attached to it, which it activates, feeds with messages
// through its dispatcher and calls each frame through seven callback lists. The factory
// manager builds entities; the entity manager activates, runs and removes them.
#pragma once

#include <cstdint>

#include "db/attr/attribute.h"
#include "db/attr/attrid.h"
#include "db/valuetable.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/dispatcher.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "game/property.h"

namespace Game {

class Entity : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Entity)

    /// The per-frame callback lists; the index is the list's number.
    enum CallbackType : int32_t {
        BeginFrame = 0,
        MoveBefore,
        MoveAfter,
        Render,
        RenderDebug,
        LoseActivity,
        GainActivity,

        NumCallbackTypes
    };

    /// Takes the next process-wide unique id (the first entity gets 1).
    Entity();
    ~Entity() override;

    // Identity.
    void SetCategory(const ::String& category) { category_ = category; }
    const ::String& GetCategory() const { return category_; }
    uint32_t GetUniqueId() const { return uniqueId_; }
    /// True between OnActivate and OnDeactivate.
    bool IsActive() const { return isActive_; }

    /// Binds the entity to a row of a table (null table and row -1 unbind it).
    void SetValueTable(const RefPtr<Db::ValueTable>& table) { valueTable_ = table; }
    const RefPtr<Db::ValueTable>& GetValueTable() const { return valueTable_; }
    void SetRow(int32_t row) { row_ = row; }
    int32_t GetRow() const { return row_; }

    /// Messages for the entity go to its dispatcher's HandleMessage; watchers attach ports.
    const RefPtr<Messaging::Dispatcher>& GetDispatcher() const { return dispatcher_; }

    // Properties.
    /// Appends the property and makes this its entity; it is activated with the entity.
    void AttachProperty(const RefPtr<Property>& property);
    /// Takes the property out of every callback list and clears its entity. A property
    /// that is not attached is fatal.
    void RemoveProperty(const RefPtr<Property>& property);
    /// The first property, in attach order, of the class or a class derived from it.
    RefPtr<Property> FindProperty(const Rtti& rtti) const;
    const Array<RefPtr<Property>>& GetProperties() const { return properties_; }
    /// Adds the property to a callback list unless the list already holds it.
    void RegisterPropertyCallback(const RefPtr<Property>& property, CallbackType type);
    const Array<RefPtr<Property>>& GetCallbacks(CallbackType type) const { return callbacks_[type]; }
    /// Whether any property registered for the list; sweeps skip the entity when not.
    bool HasCallbacks(CallbackType type) const { return !callbacks_[type].IsEmpty(); }
    /// A property operation that a callback list or a hook calls.
    using Operation = void (Property::*)();

    // Sweeps. While a loop over callback lists or properties runs on this thread, the
    // references the lists drop (a property removed, an entity deactivated or removed by a
    // callback) are kept until the outermost loop ends, so the loops walk plain pointers
    // and nothing is destroyed while one of its methods runs.
    static void BeginSweep() { sweepDepth_++; }
    static void EndSweep() {
        if (--sweepDepth_ == 0 && hasKept_) ReleaseKept();
    }
    static bool IsSweeping() { return sweepDepth_ > 0; }
    /// Holds a reference until the outermost running sweep ends; only while sweeping.
    static void KeepUntilSweepEnds(Core::RefCounted* object);
    /// Changes whenever, on this thread, a callback list or an entity's activity changes
    /// or a manager changes the set of entities it sweeps; caches of a sweep's order
    /// compare it.
    static uint64_t GetSweepStamp() { return sweepStamp_; }
    static void TouchSweepStamp() { sweepStamp_++; }

    // Life cycle, driven by the entity manager.
    /// Binds the row, lets the properties declare their messages, attaches them to the
    /// dispatcher, registers their callbacks and activates them.
    void OnActivate();
    /// Deactivates and removes every property and releases the row; the entity is never
    /// activated again.
    void OnDeactivate();
    void OnLoad();
    void OnStart();
    void OnSave();
    void OnSaveKeepingLevel();

    // Callback lists, each in registration order; the list's length is read once. A call
    // allocates nothing and changes no reference count unless a callback removes a
    // property or deactivates the entity; the caller keeps the entity alive meanwhile.
    void OnBeginFrame() { RunCallbacks(BeginFrame); }
    void OnMoveBefore() { RunCallbacks(MoveBefore); }
    void OnMoveAfter() { RunCallbacks(MoveAfter); }
    void OnRender() { RunCallbacks(Render); }
    void OnRenderDebug() { RunCallbacks(RenderDebug); }
    void OnLoseActivity() { RunCallbacks(LoseActivity); }
    void OnGainActivity() { RunCallbacks(GainActivity); }
    void RunCallbacks(CallbackType type) { RunCallbacksFrom(type, 0, callbacks_[type].Size()); }
    /// Runs list entries from `first` up to `count` or the list's live length, whichever
    /// comes first; a sweep that was interrupted resumes with it.
    void RunCallbacksFrom(CallbackType type, int32_t first, int32_t count);

    // Attributes: the cells of the entity's row. Without a table, a column for the
    // attribute or a valid row, getters warn and return the attribute's default and
    // setters warn and store nothing.
    /// False without a table, else whether the table has a column for the attribute.
    bool HasAttr(const Attr::AttrId& id) const;

    void SetInt(const Attr::AttrId& id, int32_t value);
    void SetFloat(const Attr::AttrId& id, float value);
    void SetBool(const Attr::AttrId& id, bool value);
    void SetFloat4(const Attr::AttrId& id, const float4& value);
    void SetString(const Attr::AttrId& id, const ::String& value);
    void SetMatrix44(const Attr::AttrId& id, const matrix44& value);
    void SetBlob(const Attr::AttrId& id, const ::Blob& value);
    void SetGuid(const Attr::AttrId& id, const ::Guid& value);

    int32_t GetInt(const Attr::AttrId& id) const;
    float GetFloat(const Attr::AttrId& id) const;
    bool GetBool(const Attr::AttrId& id) const;
    float4 GetFloat4(const Attr::AttrId& id) const;
    const ::String& GetString(const Attr::AttrId& id) const;
    matrix44 GetMatrix44(const Attr::AttrId& id) const;
    const ::Blob& GetBlob(const Attr::AttrId& id) const;
    const ::Guid& GetGuid(const Attr::AttrId& id) const;

    /// Stores the value by the attribute's value type; a type outside int..guid is fatal.
    void SetAttr(const Attr::Attribute& attr);
    /// The cell's value as an attribute of the attribute's type; same fatal rule.
    Attr::Attribute GetAttr(const Attr::AttrId& id) const;

private:
    void RunPropertyHook(Operation operation);
    /// Empties a callback list; while sweeping, its properties are kept until the end.
    void ClearList(Array<RefPtr<Property>>& list);
    static void ReleaseKept();
    /// Whether the entity has a table row to bind (table set, row inside it).
    bool HasRow() const;
    /// Stores the entity (or null) as the row's user pointer.
    void BindRow(Entity* entity);
    /// The attribute's column when it has a cell on the entity's row, else -1 with a
    /// warning naming the attribute and the operation.
    int32_t CellColumn(const Attr::AttrId& id, const char* operation) const;

    ::String category_;
    RefPtr<Messaging::Dispatcher> dispatcher_;
    RefPtr<Db::ValueTable> valueTable_;
    int32_t row_;
    Array<RefPtr<Property>> properties_;
    Array<RefPtr<Property>> callbacks_[NumCallbackTypes];
    uint32_t uniqueId_;
    bool isActive_;

    static inline thread_local int32_t sweepDepth_ = 0;
    static inline thread_local bool hasKept_ = false;
    static inline thread_local uint64_t sweepStamp_ = 0;
};

}  // namespace Game

VANTRIS_REGISTER_CLASS(Game::Entity);
