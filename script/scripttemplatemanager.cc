/*
 * Holds one built ScriptTable per table name in a sorted map and answers the script manager's
 * lookups by table name and key. A name that was never loaded gives an empty result or null
 * instead of failing. ReloadTable rebuilds a table in place, and deactivation or destruction
 * closes and forgets every table, so tables must be loaded again after reactivation.
 */
#include "script/scripttemplatemanager.h"

VANTRIS_IMPLEMENT_CLASS(Script::ScriptTemplateManager, "SCTM", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(Script::ScriptTemplateManager)

namespace Script {

ScriptTemplateManager::ScriptTemplateManager() { VANTRIS_CONSTRUCT_SINGLETON }

ScriptTemplateManager::~ScriptTemplateManager() {
    CloseAllTables();
    VANTRIS_DESTRUCT_SINGLETON
}

void ScriptTemplateManager::OnActivate() {
    // The hook runs before the base activation; the default does nothing.
    OnActivateHook();
    Game::Manager::OnActivate();
}

void ScriptTemplateManager::OnDeactivate() {
    CloseAllTables();
    Game::Manager::OnDeactivate();
}

void ScriptTemplateManager::OnActivateHook() {}

bool ScriptTemplateManager::HasRow(const String& table, const Guid& key) const {
    const int32_t index = tables_.FindIndex(table);
    return index != -1 && tables_.ValueAtIndex(index)->HasKey(key);
}

const Array<int32_t>& ScriptTemplateManager::FindRows(const String& table, const Guid& key) const {
    static const Array<int32_t> none;
    const int32_t index = tables_.FindIndex(table);
    return index == -1 ? none : tables_.ValueAtIndex(index)->GetRows(key);
}

RefPtr<Db::Reader> ScriptTemplateManager::GetTableReader(const String& table) const {
    const int32_t index = tables_.FindIndex(table);
    return index == -1 ? nullptr : tables_.ValueAtIndex(index)->GetReader();
}

bool ScriptTemplateManager::HasTable(const String& table) const { return tables_.Contains(table); }

void ScriptTemplateManager::LoadTable(const String& table, const Attr::AttrId& keyAttr) {
    // A second load under the same name keeps the first table and its key attribute, even when
    // keyAttr differs.
    if (tables_.Contains(table)) return;
    RefPtr<ScriptTable> scriptTable = ScriptTable::Create();
    scriptTable->SetTableName(table);
    scriptTable->SetKeyAttr(keyAttr);
    scriptTable->Build();
    tables_.Add(table, scriptTable);
}

void ScriptTemplateManager::ReloadTable(const String& table) {
    const int32_t index = tables_.FindIndex(table);
    if (index == -1) return;
    tables_.ValueAtIndex(index)->Close();
    tables_.ValueAtIndex(index)->Build();
}

void ScriptTemplateManager::CloseAllTables() {
    for (int32_t i = 0; i < tables_.Size(); i++) tables_.ValueAtIndex(i)->Close();
    tables_.Clear();
}

}  // namespace Script
