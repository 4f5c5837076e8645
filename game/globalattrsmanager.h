// GlobalAttrsManager: the game state that belongs to no entity (current and previous level,
// game mode, tutorial flags, ...), kept as named, typed attributes and stored in the world
// database as the single row of "_Globals", so that it travels with the saved world.
#pragma once

#include "db/attr/attributecontainer.h"
#include "foundation/core/singleton.h"
#include "foundation/util/string.h"
#include "game/manager.h"

class GlobalAttrsManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(GlobalAttrsManager)
    VANTRIS_DECLARE_SINGLETON(GlobalAttrsManager)

public:
    GlobalAttrsManager();
    ~GlobalAttrsManager() override;

    /// Loads the attributes when a world database is open.
    void OnActivate() override;
    /// Forgets the attributes. They are written by the saves only: written on their own
    /// here, they would be a write outside a save.
    void OnDeactivate() override;
    void OnResetGame() override;

    /// Replaces the attributes by the row of "_Globals" (none without the table or a row).
    void LoadAttributes();
    /// Replaces "_Globals" by the attributes in one transaction; no attributes drop the
    /// table. False when the world database refused the save (it keeps the previous one).
    bool SaveAttributes();

    bool HasAttr(const Attr::AttrId& id) const { return attrs_.HasAttr(id); }
    /// The value; an attribute that is not held is fatal.
    const ::String& GetString(const Attr::AttrId& id) const { return attrs_.GetAttr(id).GetString(); }
    bool GetBool(const Attr::AttrId& id) const { return attrs_.GetAttr(id).GetBool(); }
    // Set the value; an attribute that is held already gets the new value.
    void SetString(const Attr::AttrId& id, const ::String& value) { Set(id, Variant(value)); }
    void SetBool(const Attr::AttrId& id, bool value) { Set(id, Variant(value)); }
    void SetInt(const Attr::AttrId& id, int32_t value) { Set(id, Variant(value)); }
    void SetFloat(const Attr::AttrId& id, float value) { Set(id, Variant(value)); }
    void SetFloat4(const Attr::AttrId& id, const float4& value) { Set(id, Variant(value)); }
    void SetMatrix44(const Attr::AttrId& id, const matrix44& value) { Set(id, Variant(value)); }
    void SetGuid(const Attr::AttrId& id, const ::Guid& value) { Set(id, Variant(value)); }
    void SetBlob(const Attr::AttrId& id, const ::Blob& value) { Set(id, Variant(value)); }
    /// Grows with every change of a value (a value set again unchanged is no change) and
    /// every load: equal counts mean the same values.
    int64_t GetChangeCount() const { return changeCount_; }

    const Attr::AttributeContainer& GetAttributes() const { return attrs_; }

    /// The world database table of the attributes.
    static const char* const TableName;

private:
    /// Sets the value and counts it as a change unless it equals the value held.
    void Set(const Attr::AttrId& id, const Variant& value);

    Attr::AttributeContainer attrs_;
    int64_t changeCount_ = 0;
};

VANTRIS_REGISTER_CLASS(GlobalAttrsManager);
