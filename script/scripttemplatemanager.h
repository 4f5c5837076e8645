// Script::ScriptTemplateManager: keeps the script tables of the static database open and
// indexed by block (one Script::ScriptTable per table name) while the script system is
// active, so the script manager finds a block's rows without a query. Attached by the
// script feature unit before the script manager.
#pragma once

#include "db/attr/attrid.h"
#include "db/reader.h"
#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "game/manager.h"
#include "script/scripttable.h"

namespace Script {

class ScriptTemplateManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(ScriptTemplateManager)
    VANTRIS_DECLARE_SINGLETON(ScriptTemplateManager)
public:
    ScriptTemplateManager();
    ~ScriptTemplateManager() override;

    void OnActivate() override;
    /// Closes every table.
    void OnDeactivate() override;

    virtual bool HasRow(const String& table, const Guid& key) const;
    /// The rows of the key, ascending; empty for an unknown table or key.
    virtual const Array<int32_t>& FindRows(const String& table, const Guid& key) const;
    /// The table's open reader; null when the table is not loaded.
    virtual RefPtr<Db::Reader> GetTableReader(const String& table) const;
    virtual bool HasTable(const String& table) const;
    /// Reads and indexes the table unless one of that name is loaded already.
    virtual void LoadTable(const String& table, const Attr::AttrId& keyAttr);
    /// Closes the table and reads it again.
    virtual void ReloadTable(const String& table);
    virtual void OnActivateHook();

    void CloseAllTables();

private:
    SortedMap<String, RefPtr<ScriptTable>> tables_;
};

}  // namespace Script

VANTRIS_REGISTER_CLASS(Script::ScriptTemplateManager);
