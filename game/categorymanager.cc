// CategoryManager
//
//   life cycle     OnActivate, OnDeactivate, LoadCategories, OpenTemplateTables,
//                  LoadLevelInstances, the attribute bracket
//   instance rows  create, copy, find, delete, save, entity binding
//   templates      FindTemplate, FindTemplateByAttr
//   levels         QueryLevelInstances, CopyLevel, DeleteLevel, RenameLevel, LevelExists
//
// Writes to the world database run inside one transaction each, so a failed or killed save
// leaves the previous save whole. Table names from "_Categories" reach SQL only through the
// database layer, which quotes them; compared values are always bound parameters.
#include "game/categorymanager.h"

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/filterset.h"
#include "db/reader.h"
#include "db/table.h"
#include "foundation/core/debug.h"
#include "foundation/util/guid.h"
#include "game/entity.h"
#include "game/factorymanager.h"

VANTRIS_IMPLEMENT_CLASS(CategoryManager, "MCAT", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(CategoryManager)

const char* const CategoryManager::InstanceLevelsTableName = "_Instance_Levels";
// _Categories is read from the content database by LoadCategories. _Instance_Levels, above, is
// looked up in the world database by QueryLevelRow and FindUnloadableTable.
const char* const CategoryManager::CategoriesTableName = "_Categories";

namespace {

// The content database of the DbServer singleton, or an invalid pointer while there is no server.
// Callers test IsValid, or go through TableOf, which does.
RefPtr<Db::Database> StaticDatabase() {
    Db::DbServer* server = Db::DbServer::Instance();
    return server != nullptr ? server->GetStaticDatabase() : RefPtr<Db::Database>();
}

// The world that is open now. It changes when another world is opened, which is why loaded rows
// and queued deletions are each tagged with WorldKey.
RefPtr<Db::Database> WorldDatabase() {
    Db::DbServer* server = Db::DbServer::Instance();
    return server != nullptr ? server->GetGameDatabase() : RefPtr<Db::Database>();
}

::String WorldKey() {
    // Names the open world. It is compared with instancesWorld_, pendingDeletionsWorld_ and
    // deletionsOnHoldWorld_ so that rows of one world are never written into another. It is empty
    // without a server.
    Db::DbServer* server = Db::DbServer::Instance();
    return server != nullptr ? server->GetGameDatabaseKey() : ::String();
}

/// The named table of the database, or null when the name is empty or the table absent.
RefPtr<Db::Table> TableOf(const RefPtr<Db::Database>& database, const ::String& name) {
    // HasTable is asked before GetTableByName, so a category whose table this database lacks is
    // skipped by every caller rather than looked up.
    if (!database.IsValid() || name.IsEmpty() || !database->HasTable(name)) {
        return RefPtr<Db::Table>();
    }
    return database->GetTableByName(name);
}

/// Opens a transaction unless the caller already has one; `own` tells which.
bool BeginWrite(const RefPtr<Db::Database>& database, bool& own) {
    // The flag is reset first, so a caller that goes on after a false return still hands
    // FinishWrite an own flag of false.
    own = false;
    // A save run inside a caller's transaction joins it: commit or rollback is then the caller's,
    // and EndCallerSave hears the outcome.
    if (database->InTransaction()) {
        return true;
    }
    if (!database->BeginTransaction()) {
        return false;
    }
    own = true;
    return true;
}

/// Commits an own transaction when everything succeeded and it is still open, else rolls
/// it back. Inside a caller's transaction only the result is passed on.
bool FinishWrite(const RefPtr<Db::Database>& database, bool own, bool ok) {
    if (!own) {
        return ok;
    }
    // SQLite ends a transaction by itself on some I/O errors; statements after that would
    // each commit on their own.
    if (ok && database->InTransaction()) {
        // EndTransaction's result is passed on, so a commit the disk refuses is reported as false
        // like any other failed write.
        return database->EndTransaction();
    }
    // Also when SQLite has rolled back by itself: the table objects forget the columns and
    // tables that the undone transaction added.
    database->RollbackTransaction();
    return false;
}

/// Whether the value table has a column for every attribute.
bool HasColumns(const RefPtr<Db::ValueTable>& values, const Array<Attr::Attribute>& attrs) {
    // Only the loaded value table's columns are checked. A category that lacks a column for one
    // attribute cannot match any row, so it is skipped. An empty list returns true.
    for (int32_t a = 0; a < attrs.Size(); a++) {
        if (!values->HasColumn(attrs[a].GetAttrId())) {
            return false;
        }
    }
    return true;
}

}  // namespace

// -1 means no category is open in the attribute bracket. AddAttr ignores calls while it is -1.
CategoryManager::CategoryManager() : currentCategory_(-1) { VANTRIS_CONSTRUCT_SINGLETON }

CategoryManager::~CategoryManager() { VANTRIS_DESTRUCT_SINGLETON }

// --- Life cycle ------------------------------------------------------------------------------

void CategoryManager::OnActivate() {
    // The categories are loaded before the template tables, because OpenTemplateTables walks
    // categories_.
    Game::Manager::OnActivate();
    LoadCategories();
    OpenTemplateTables();
}

void CategoryManager::OnDeactivate() {
    // Everything is dropped, including deletions still queued or held for a caller. Nothing is
    // written here, so a save must come before deactivation.
    categories_.Clear();
    categoryIndex_.Clear();
    attrIndex_.Clear();
    pendingDeletions_.Clear();
    deletionsOnHold_.Clear();
    currentCategory_ = -1;
    Game::Manager::OnDeactivate();
}

void CategoryManager::LoadCategories() {
    // Every index is cleared first, so a repeated call rebuilds the categories rather than
    // appending to them.
    categories_.Clear();
    categoryIndex_.Clear();
    attrIndex_.Clear();
    currentCategory_ = -1;
    RefPtr<Db::Database> database = StaticDatabase();
    if (!database.IsValid()) {
        Error("CategoryManager::LoadCategories(): error opening _Category table!");
    }
    RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
    reader->SetDatabase(database);
    reader->SetTableName(CategoriesTableName);
    if (!reader->Open()) {
        // The file refused the read (noted on the database, which the game then stops on).
        Warning("CategoryManager::LoadCategories(): the _Categories table could not be read.\n");
        return;
    }
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        Category category;
        category.name = reader->GetString(Attr::CategoryName);
        category.isVirtual = reader->GetBool(Attr::IsVirtualCategory);
        category.isSpecial = reader->GetBool(Attr::IsSpecialCategory);
        category.templateTable = reader->GetString(Attr::CategoryTemplateTable);
        category.instanceTable = reader->GetString(Attr::CategoryInstanceTable);
        // Size() before Append is the position the category will take. For example, with two
        // categories already read, the third row's name maps to 2.
        categoryIndex_.Add(category.name, categories_.Size());
        categories_.Append(category);
    }
    reader->Close();
}

void CategoryManager::OpenTemplateTables() {
    // Each category whose template table exists in the content database gets a dataset of every
    // column and every row, with no filter. A category without one keeps an invalid templates
    // dataset, and FindTemplate returns no row for it.
    RefPtr<Db::Database> database = StaticDatabase();
    for (int32_t i = 0; i < categories_.Size(); i++) {
        Category& category = categories_[i];
        RefPtr<Db::Table> table = TableOf(database, category.templateTable);
        if (!table.IsValid()) {
            continue;
        }
        RefPtr<Db::Dataset> dataset = table->CreateDataset();
        dataset->AddAllTableColumns();
        dataset->PerformQuery(false);
        category.templates = dataset;
    }
}

void CategoryManager::LoadLevelInstances(const ::String& level) {
    // Deletions queued for another world are dropped before the new rows are tagged.
    // instancesWorld_ then lets SaveInstances refuse to write these rows into a world opened
    // later.
    DropPendingDeletionsOfOtherWorld();
    instancesWorld_ = WorldKey();
    RefPtr<Db::Database> world = WorldDatabase();
    for (int32_t i = 0; i < categories_.Size(); i++) {
        RefPtr<Db::Table> table = TableOf(world, categories_[i].instanceTable);
        if (!table.IsValid()) {
            continue;
        }
        // The dataset selects the category's rows whose _Level equals the level and replaces the
        // previous level's dataset. Deletions still queued keep their own value tables, which
        // SaveInstances writes through the table.
        RefPtr<Db::Dataset> dataset = table->CreateDataset();
        dataset->AddAllTableColumns();
        dataset->GetFilterSet()->Clear();
        dataset->GetFilterSet()->AddEqualCheck(Attr::Attribute(Attr::Level_, level));
        dataset->PerformQuery(false);
        categories_[i].instances = dataset;
    }

    // This runs only after every instances dataset is set, because AddAttr adds columns only to a
    // category whose instances dataset is valid.
    if (FactoryManager::HasInstance()) {
        FactoryManager::Instance()->SetupCategoryAttributes();
    }

    // The file table's columns are indexed after the factory step, so columns AddAttr added to the
    // table object are included too. attrIndex_ is not cleared per level; IndexAttr skips pairs
    // already listed.
    for (int32_t i = 0; i < categories_.Size(); i++) {
        RefPtr<Db::Table> table = TableOf(world, categories_[i].instanceTable);
        if (!table.IsValid()) {
            continue;
        }
        for (int32_t col = 0; col < table->GetNumColumns(); col++) {
            IndexAttr(table->GetColumn(col).GetAttrId(), i);
        }
    }
}

void CategoryManager::BeginAddCategoryAttrs(const ::String& category) {
    // An unknown category warns and leaves currentCategory_ at -1, so the following AddAttr calls
    // change nothing. EndAddCategoryAttrs does not reset the index.
    currentCategory_ = LookupCategory(category, "BeginAddCategoryAttrs");
    if (currentCategory_ != -1 && categories_[currentCategory_].instances.IsValid()) {
        categories_[currentCategory_].instances->GetValueTable()->BeginAddColumns();
    }
}

void CategoryManager::AddAttr(const Attr::AttrId& id) {
    if (currentCategory_ == -1) {
        return;
    }
    const RefPtr<Db::Dataset>& dataset = categories_[currentCategory_].instances;
    if (dataset.IsValid()) {
        const RefPtr<Db::ValueTable>& values = dataset->GetValueTable();
        // The column is added both to the loaded value table, for the rows in memory, and to the
        // table object, for the file, each only when it is absent.
        if (!values->HasColumn(id)) {
            values->AddColumn(id, true);
        }
        const RefPtr<Db::Table>& table = dataset->GetTable();
        if (!table->HasColumn(id)) {
            // Created in the file at the next commit.
            table->AddColumn(Db::Column(id, Db::Column::Default));
        }
    }
    // The attribute is indexed even when the category has no loaded instances, so
    // FindTemplateByAttr without a category name still reaches this category.
    IndexAttr(id, currentCategory_);
}

void CategoryManager::EndAddCategoryAttrs() {
    if (currentCategory_ != -1 && categories_[currentCategory_].instances.IsValid()) {
        categories_[currentCategory_].instances->GetValueTable()->EndAddColumns();
    }
}

// --- Instance rows ---------------------------------------------------------------------------

CategoryManager::InstanceRow CategoryManager::CreateInstance(const ::String& category, const ::String& templateId) {
    // The template and the new instance belong to the same category.
    return CreateInstance(category, templateId, category);
}

CategoryManager::InstanceRow CategoryManager::CreateInstance(const ::String& sourceCategory,
                                                             const ::String& templateId,
                                                             const ::String& targetCategory) {
    // The template is found by its Id in the source category's template table.
    const InstanceRow templateRow = FindTemplate(sourceCategory, templateId);
    if (!templateRow.IsValid()) {
        Error("CategoryManager::CreateInstance(): template id '%s' not found in category '%s'!\n",
              templateId.AsCharPtr(), sourceCategory.AsCharPtr());
    }
    const int32_t target = LookupCategory(targetCategory, "CreateInstance");
    RefPtr<Db::ValueTable> values = InstanceTableOf(target, "CreateInstance");
    if (!values.IsValid()) {
        return InstanceRow();
    }
    // The third argument is the addColumns flag that CopyInstanceToCategory passes. Here it is
    // false, so template columns the instance table lacks are not added to it.
    const int32_t row = values->CopyExtRow(templateRow.GetValueTable().Get(), templateRow.GetRow(), false, -1);
    // The row carries the target category's name. SaveInstances uses that name to find the dataset
    // a later deletion of this row belongs to.
    return InstanceRow(categories_[target].name, values, row);
}

CategoryManager::InstanceRow CategoryManager::CreateInstanceFromAttrs(const ::String& category,
                                                                      const Array<Attr::Attribute>& attrs) {
    const int32_t index = LookupCategory(category, "CreateInstanceFromAttrs");
    RefPtr<Db::ValueTable> values = InstanceTableOf(index, "CreateInstanceFromAttrs");
    if (!values.IsValid()) {
        return InstanceRow();
    }
    // A missing column is added to the loaded value table only. Unlike AddAttr, this leaves out
    // both the file table and attrIndex_.
    const int32_t row = values->AddRow();
    for (int32_t i = 0; i < attrs.Size(); i++) {
        if (!values->HasColumn(attrs[i].GetAttrId())) {
            values->AddColumn(attrs[i].GetAttrId(), true);
        }
        values->SetAttr(attrs[i], row);
    }
    return InstanceRow(categories_[index].name, values, row);
}

CategoryManager::InstanceRow CategoryManager::CopyInstance(const InstanceRow& row) {
    if (!row.IsValid()) {
        return InstanceRow();
    }
    // The copy lands in the same value table and keeps the source row's category.
    const int32_t copy = row.GetValueTable()->CopyRow(row.GetRow());
    return InstanceRow(row.GetCategory(), row.GetValueTable(), copy);
}

CategoryManager::InstanceRow CategoryManager::CopyInstanceToCategory(const InstanceRow& row,
                                                                     const ::String& targetCategory,
                                                                     bool addColumns) {
    // The category is looked up before the row is checked, so an unknown category is warned about
    // even when the row is invalid.
    const int32_t target = LookupCategory(targetCategory, "CopyInstanceToCategory");
    RefPtr<Db::ValueTable> values = InstanceTableOf(target, "CopyInstanceToCategory");
    if (!values.IsValid() || !row.IsValid()) {
        return InstanceRow();
    }
    const int32_t copy = values->CopyExtRow(row.GetValueTable().Get(), row.GetRow(), addColumns, -1);
    // With addColumns the source's extra columns may join the target table. Every column of the
    // target's table is then indexed, so FindInstancesByAttr reaches the copy by any of them.
    if (addColumns) {
        const RefPtr<Db::Table>& table = categories_[target].instances->GetTable();
        for (int32_t col = 0; col < table->GetNumColumns(); col++) {
            IndexAttr(table->GetColumn(col).GetAttrId(), target);
        }
    }
    return InstanceRow(categories_[target].name, values, copy);
}

Array<CategoryManager::InstanceRow> CategoryManager::FindInstancesByAttr(const Attr::Attribute& attr, bool memoryOnly,
                                                                         bool firstOnly) {
    // Only categories that attrIndex_ lists for the attribute are searched. An attribute no
    // category was indexed for yields an empty result at once.
    const int32_t entry = attrIndex_.FindIndex(attr.GetAttrId());
    if (entry == -1) {
        return Array<InstanceRow>();
    }
    // A copy: the database search loads rows while the list is walked.
    const Array<int32_t> listed = attrIndex_.ValueAtIndex(entry);
    Array<Attr::Attribute> attrs;
    attrs.Append(attr);
    return CollectInstances(listed, attrs, memoryOnly, firstOnly);
}

Array<CategoryManager::InstanceRow> CategoryManager::FindInstancesByAttrs(const Array<Attr::Attribute>& attrs,
                                                                          bool memoryOnly, bool firstOnly) {
    if (attrs.IsEmpty()) {
        return Array<InstanceRow>();
    }
    // The candidates are the categories whose loaded value table has a column for every attribute.
    // Categories without loaded instances are left out, so their file rows are not searched.
    Array<int32_t> candidates;
    for (int32_t i = 0; i < categories_.Size(); i++) {
        if (categories_[i].instances.IsValid() && HasColumns(categories_[i].instances->GetValueTable(), attrs)) {
            candidates.Append(i);
        }
    }
    return CollectInstances(candidates, attrs, memoryOnly, firstOnly);
}

Array<CategoryManager::InstanceRow> CategoryManager::FindCategoryInstances(const ::String& category,
                                                                            const Array<Attr::Attribute>& attrs,
                                                                            bool memoryOnly) {
    // An unknown category or an empty attribute list yields no rows. firstOnly is always false
    // here.
    const int32_t index = LookupCategory(category, "FindCategoryInstances");
    if (index == -1 || attrs.IsEmpty()) return Array<InstanceRow>();
    Array<int32_t> searched;
    searched.Append(index);
    return CollectInstances(searched, attrs, memoryOnly, false);
}

Array<CategoryManager::InstanceRow> CategoryManager::CollectInstances(const Array<int32_t>& indices,
                                                                      const Array<Attr::Attribute>& attrs,
                                                                      bool memoryOnly, bool firstOnly) {
    // Loaded rows are searched first across all categories, and the file only afterwards. With
    // firstOnly the search returns at the first category that yields a row. For example, with
    // indices {2, 5} and a loaded match in 5, the file is never read.
    Array<InstanceRow> result;
    for (int32_t i = 0; i < indices.Size(); i++) {
        const Category& category = categories_[indices[i]];
        if (!category.instances.IsValid()) continue;
        const RefPtr<Db::ValueTable>& values = category.instances->GetValueTable();
        if (!HasColumns(values, attrs)) continue;
        // With firstOnly at most the first matching row of this category is asked for.
        const Array<int32_t> rows = values->FindRowIndicesByAttrs(attrs, firstOnly);
        for (int32_t r = 0; r < rows.Size(); r++) {
            result.Append(InstanceRow(category.name, values, rows[r]));
        }
        if (firstOnly && !result.IsEmpty()) {
            return result;
        }
    }
    if (memoryOnly) {
        return result;
    }
    // Unless memoryOnly is set, the file is searched category by category. Rows appended by this
    // pass become loaded rows, so a repeated search finds them in memory.
    for (int32_t i = 0; i < indices.Size(); i++) {
        AppendDatabaseMatches(indices[i], attrs, firstOnly, result);
        if (firstOnly && !result.IsEmpty()) {
            return result;
        }
    }
    return result;
}

void CategoryManager::AppendDatabaseMatches(int32_t index, const Array<Attr::Attribute>& attrs, bool firstOnly,
                                            Array<InstanceRow>& result) {
    const Category& category = categories_[index];
    if (!category.instances.IsValid()) {
        return;
    }
    const RefPtr<Db::Table>& table = category.instances->GetTable();
    for (int32_t a = 0; a < attrs.Size(); a++) {
        const Attr::AttrId& id = attrs[a].GetAttrId();
        // Every attribute must be a committed column of the file table. A column added in memory
        // only, for example by AddAttr, does not exist in the file yet, so a query on it would
        // fail, and the category is skipped.
        if (!table->HasColumn(id) || !table->GetColumn(table->GetColumnIndex(id)).IsCommitted()) {
            return;
        }
    }
    // The file's matches are read into a dataset of their own, and loaded rows are left
    // out here rather than in the query: a condition per loaded row would grow the
    // statement with the loaded rows, past SQLite's limit on the depth of an expression.
    // Every loaded row is left out, not only the matching ones: the loaded row is the
    // current state of its instance, and the file may still hold the value it had before
    // it was changed or deleted in memory. Loading that copy would give one instance two
    // rows.
    RefPtr<Db::Dataset> found = table->CreateDataset();
    found->AddAllTableColumns();
    Db::FilterSet* filter = found->GetFilterSet().Get();
    for (int32_t a = 0; a < attrs.Size(); a++) {
        if (a > 0) filter->AddAnd();
        filter->AddEqualCheck(attrs[a]);
    }
    found->PerformQuery(false);
    const RefPtr<Db::ValueTable>& matches = found->GetValueTable();
    const RefPtr<Db::ValueTable>& values = category.instances->GetValueTable();
    // Loaded rows are recognized by Guid. Without a Guid column on both sides no loaded row can be
    // recognized, and every match from the file is appended.
    const bool byGuid = values->HasColumn(Attr::Guid) && matches->HasColumn(Attr::Guid);
    Array<::Guid> loaded;
    if (byGuid) {
        // The loaded Guids are sorted once, so each match costs one binary search. For example,
        // 200 loaded rows and 50 matches take one sort and 50 searches of about 8 steps each.
        for (int32_t row = 0; row < values->GetNumRows(); row++) loaded.Append(values->GetGuid(Attr::Guid, row));
        loaded.Sort();
    }
    // Appended as rows read from the file, not as new ones to insert.
    const bool tracking = values->GetTrackModifications();
    values->SetTrackModifications(false);
    bool appended = false;
    for (int32_t match = 0; match < matches->GetNumRows(); match++) {
        if (byGuid && loaded.BinarySearchIndex(matches->GetGuid(Attr::Guid, match)) != -1) continue;
        // The match is copied into the category's loaded value table and becomes a loaded row, so
        // later saves and searches treat it like the level's own rows.
        const int32_t row = values->CopyExtRow(matches.Get(), match, false, -1);
        // With firstOnly every new match is still loaded, but only the first is returned.
        if (!firstOnly || !appended) result.Append(InstanceRow(category.name, values, row));
        appended = true;
    }
    // Tracking is restored, so changes made to these rows afterwards are written by the next save.
    values->SetTrackModifications(tracking);
}

void CategoryManager::DeleteInstance(const InstanceRow& row) {
    if (!row.IsValid()) {
        return;
    }
    // A row already marked deleted is not deleted again, but it is still queued.
    if (!row.GetValueTable()->IsRowDeleted(row.GetRow())) {
        row.GetValueTable()->DeleteRow(row.GetRow());
    }
    DropPendingDeletionsOfOtherWorld();
    // The queue belongs to the world in which its first deletion was made.
    if (pendingDeletions_.IsEmpty()) pendingDeletionsWorld_ = WorldKey();
    pendingDeletions_.Append(row);
}

void CategoryManager::DropPendingDeletionsOfOtherWorld() {
    // A queue started in another world is dropped with a warning, and those deletions never reach
    // that world's file.
    const ::String world = WorldKey();
    if (pendingDeletions_.IsEmpty() || pendingDeletionsWorld_ == world) return;
    Warning("CategoryManager: %d deletion(s) that were not saved to the world '%s' are dropped; another world is "
            "open now ('%s').\n",
            pendingDeletions_.Size(), pendingDeletionsWorld_.AsCharPtr(), world.AsCharPtr());
    pendingDeletions_.Clear();
}

bool CategoryManager::SaveInstances() {
    bool hasDatasets = false;
    // The loop stops at the first valid dataset. All it needs to know is whether any rows are
    // loaded at all.
    for (int32_t i = 0; i < categories_.Size() && !hasDatasets; i++) {
        hasDatasets = categories_[i].instances.IsValid();
    }
    DropPendingDeletionsOfOtherWorld();
    RefPtr<Db::Database> world = WorldDatabase();
    if (hasDatasets && instancesWorld_ != WorldKey()) {
        // Rows loaded from another world (whose save was refused) are not this world's.
        Warning("CategoryManager::SaveInstances(): the loaded rows belong to the world '%s', not to the open one "
                "('%s'); they are not saved.\n",
                instancesWorld_.AsCharPtr(), WorldKey().AsCharPtr());
        return false;
    }
    // Without an open world, the call succeeds only when there is nothing to write.
    if (!world.IsValid() || !world->IsOpen()) {
        if (hasDatasets || !pendingDeletions_.IsEmpty()) {
            Warning("CategoryManager::SaveInstances(): no world database open; nothing saved!\n");
            return false;
        }
        return true;
    }
    // Held by a caller that never told how its transaction ended: written again (deleting
    // a row the file no longer holds changes nothing).
    if (!deletionsOnHold_.IsEmpty()) EndCallerSave(false);
    bool own = false;
    if (!BeginWrite(world, own)) {
        Warning("CategoryManager::SaveInstances(): could not begin a transaction!\n");
        return false;
    }
    // This is a copy, because a refused save rebuilds pendingDeletions_ from it through
    // RestoreDeletions.
    const Array<InstanceRow> deletions = pendingDeletions_;
    bool ok = true;
    for (int32_t i = 0; i < deletions.Size() && ok; i++) {
        const int32_t index = GetCategoryIndex(deletions[i].GetCategory());
        if (index == -1 || !categories_[index].instances.IsValid()) continue;
        const RefPtr<Db::Dataset>& dataset = categories_[index].instances;
        // The deletion belongs to the loaded level's own rows, so the dataset writes its deleted
        // rows itself.
        if (dataset->GetValueTable().Get() == deletions[i].GetValueTable().Get()) {
            ok = dataset->CommitDeletedRows();
        } else {
            // A row of rows loaded for an earlier level: its deletion still reaches the file.
            const RefPtr<Db::Table>& table = dataset->GetTable();
            table->BindValueTable(deletions[i].GetValueTable());
            ok = table->CommitDeletedRows();
            table->UnbindValueTable();
        }
    }
    // The queue is emptied before the changes are committed. A refusal restores it from the copy.
    pendingDeletions_.Clear();
    for (int32_t i = 0; i < categories_.Size() && ok; i++) {
        if (categories_[i].instances.IsValid()) {
            // Deletions are written before changes, and each category stops at the first refusal.
            // FinishWrite then rolls back everything written so far.
            ok = categories_[i].instances->CommitChanges(false);
        }
    }
    ok = FinishWrite(world, own, ok);
    if (!ok) {
        // The file kept its previous state: the deletions must be written by the next save.
        RestoreDeletions(deletions);
        Warning("CategoryManager::SaveInstances(): the world database refused the save; it keeps the previous "
                "save.\n");
    } else if (!own) {
        // The caller's transaction may still be rolled back.
        if (deletionsOnHold_.IsEmpty()) deletionsOnHoldWorld_ = WorldKey();
        // Deletions written in a caller's transaction are held, tagged with the world, until
        // EndCallerSave reports how that transaction ended.
        for (int32_t i = 0; i < deletions.Size(); i++) deletionsOnHold_.Append(deletions[i]);
    }
    return ok;
}

void CategoryManager::EndCallerSave(bool committed) {
    // The held list is emptied first in every case. A commit, or nothing held, ends the call
    // there.
    const Array<InstanceRow> held = deletionsOnHold_;
    deletionsOnHold_.Clear();
    if (committed || held.IsEmpty()) return;
    // Never into another world: every world is a copy of one template, the same Guids
    // stand in each.
    if (deletionsOnHoldWorld_ != WorldKey()) return;
    // Rolled-back deletions return to the queue only when it is empty or belongs to the same
    // world. Otherwise they are dropped.
    if (pendingDeletions_.IsEmpty()) pendingDeletionsWorld_ = deletionsOnHoldWorld_;
    if (pendingDeletionsWorld_ == deletionsOnHoldWorld_) RestoreDeletions(held);
}

void CategoryManager::RestoreDeletions(const Array<InstanceRow>& deletions) {
    if (deletions.IsEmpty()) return;
    for (int32_t i = 0; i < deletions.Size(); i++) {
        const RefPtr<Db::ValueTable>& values = deletions[i].GetValueTable();
        // A row whose deletion mark is gone is marked again, so the next CommitDeletedRows writes
        // it.
        if (values->GetDeletedRowIndices().FindIndex(deletions[i].GetRow()) == -1) {
            values->DeleteRow(deletions[i].GetRow());
        }
    }
    // The restored deletions go before those queued since, keeping the order in which they were
    // made. For example, with held {a, b} and pending {c}, the queue becomes {a, b, c}.
    Array<InstanceRow> restored = deletions;
    for (int32_t i = 0; i < pendingDeletions_.Size(); i++) restored.Append(pendingDeletions_[i]);
    pendingDeletions_ = restored;
}

void CategoryManager::BindEntity(const InstanceRow& row, Game::Entity* entity) {
    if (row.IsValid()) {
        // The entity pointer is stored as the row's user data. GetEntity reads it back for the
        // same row.
        row.GetValueTable()->SetRowUserData(row.GetRow(), entity);
    }
}

RefPtr<Game::Entity> CategoryManager::GetEntity(const InstanceRow& row) const {
    if (!row.IsValid()) {
        return RefPtr<Game::Entity>();
    }
    // The user data is cast back to the entity stored by BindEntity and wrapped in a new RefPtr.
    return RefPtr<Game::Entity>(static_cast<Game::Entity*>(row.GetValueTable()->GetRowUserData(row.GetRow())));
}

int32_t CategoryManager::CountInstances() const {
    // Only loaded value tables are counted, so rows in the file that were never loaded are left
    // out.
    int32_t count = 0;
    for (int32_t i = 0; i < categories_.Size(); i++) {
        if (categories_[i].instances.IsValid()) {
            count += categories_[i].instances->GetValueTable()->GetNumRows();
        }
    }
    return count;
}

// --- Templates -------------------------------------------------------------------------------

CategoryManager::InstanceRow CategoryManager::FindTemplate(const ::String& category,
                                                           const ::String& templateId) const {
    // GetCategoryIndex does not warn, so an unknown category, a category without templates, or a
    // template table without an Id column all return an invalid row silently.
    const int32_t index = GetCategoryIndex(category);
    if (index == -1 || !categories_[index].templates.IsValid()) {
        return InstanceRow();
    }
    const RefPtr<Db::ValueTable>& values = categories_[index].templates->GetValueTable();
    if (!values->HasColumn(Attr::Id)) {
        return InstanceRow();
    }
    const int32_t row = values->FindRowIndexByAttr(Attr::Attribute(Attr::Id, templateId));
    return row == -1 ? InstanceRow() : InstanceRow(categories_[index].name, values, row);
}

CategoryManager::InstanceRow CategoryManager::FindTemplateByAttr(const Attr::Attribute& attr,
                                                                 const ::String& category) const {
    Array<int32_t> searched;
    // A named category is the only one searched. With no name, the categories attrIndex_ lists for
    // the attribute are searched in list order, and the first matching template wins.
    if (!category.IsEmpty()) {
        const int32_t index = LookupCategory(category, "FindTemplateByAttr");
        if (index != -1) searched.Append(index);
    } else {
        searched = GetCategoriesForAttr(attr.GetAttrId());
    }
    for (int32_t i = 0; i < searched.Size(); i++) {
        const Category& entry = categories_[searched[i]];
        if (!entry.templates.IsValid()) continue;
        const RefPtr<Db::ValueTable>& values = entry.templates->GetValueTable();
        if (!values->HasColumn(attr.GetAttrId())) continue;
        const int32_t row = values->FindRowIndexByAttr(attr);
        if (row != -1) {
            return InstanceRow(entry.name, values, row);
        }
    }
    return InstanceRow();
}

// --- Levels ----------------------------------------------------------------------------------

Array<RefPtr<Db::Dataset>> CategoryManager::QueryLevelInstances(const ::String& level) const {
    // These are fresh datasets read from the file, separate from the loaded instances. There is
    // one per category that has a table, so their positions do not match the indices in
    // categories_ when a category lacks a table.
    Array<RefPtr<Db::Dataset>> result;
    RefPtr<Db::Database> world = WorldDatabase();
    for (int32_t i = 0; i < categories_.Size(); i++) {
        RefPtr<Db::Table> table = TableOf(world, categories_[i].instanceTable);
        if (!table.IsValid()) continue;
        RefPtr<Db::Dataset> dataset = table->CreateDataset();
        dataset->AddAllTableColumns();
        dataset->GetFilterSet()->AddEqualCheck(Attr::Attribute(Attr::Level_, level));
        dataset->PerformQuery(false);
        result.Append(dataset);
    }
    return result;
}

namespace {

/// The "_Instance_Levels" rows of the level: every column, or the Id column only.
RefPtr<Db::Dataset> QueryLevelRow(const RefPtr<Db::Database>& world, const ::String& level, bool idOnly) {
    // Without the table or its Id column there is nothing to query, and the caller receives an
    // invalid dataset.
    RefPtr<Db::Table> table = TableOf(world, CategoryManager::InstanceLevelsTableName);
    if (!table.IsValid() || !table->HasColumn(Attr::Id)) {
        return RefPtr<Db::Dataset>();
    }
    RefPtr<Db::Dataset> dataset = table->CreateDataset();
    if (idOnly) {
        // Only the Id column is read when the caller merely deletes or counts the level's row.
        dataset->GetValueTable()->AddColumn(Attr::Id, false);
    } else {
        dataset->AddAllTableColumns();
    }
    dataset->GetFilterSet()->AddEqualCheck(Attr::Attribute(Attr::Id, level));
    dataset->PerformQuery(false);
    return dataset;
}

/// Commits every dataset in one transaction; false (the file unchanged) when refused.
bool CommitAll(const RefPtr<Db::Database>& world, const Array<RefPtr<Db::Dataset>>& datasets, const char* caller) {
    // Either every dataset is written or, on refusal, none is. A transaction the caller already
    // holds is joined instead.
    bool own = false;
    if (!BeginWrite(world, own)) {
        Warning("CategoryManager::%s(): could not begin a transaction!\n", caller);
        return false;
    }
    bool ok = true;
    for (int32_t i = 0; i < datasets.Size() && ok; i++) {
        if (datasets[i].IsValid()) ok = datasets[i]->CommitChanges(true);
    }
    ok = FinishWrite(world, own, ok);
    if (!ok) {
        Warning("CategoryManager::%s(): the world database refused the change; it is left as it was.\n", caller);
    }
    return ok;
}

}  // namespace

void CategoryManager::CopyLevel(const ::String& sourceLevel, const ::String& targetLevel) {
    // Without a world nothing is copied.
    RefPtr<Db::Database> world = WorldDatabase();
    if (!world.IsValid()) return;
    Array<RefPtr<Db::Dataset>> datasets = QueryLevelInstances(sourceLevel);
    for (int32_t i = 0; i < datasets.Size(); i++) {
        const RefPtr<Db::ValueTable>& values = datasets[i]->GetValueTable();
        const int32_t count = values->GetNumRows();
        // The count is taken before the loop, so the copies appended to the same value table are
        // not copied again.
        for (int32_t row = 0; row < count; row++) {
            const int32_t copy = values->CopyRow(row);
            values->SetString(Attr::Level_, copy, targetLevel);
            if (values->HasColumn(Attr::Guid)) {
                ::Guid guid;
                // Each copy gets a new Guid. Loaded rows are told apart by Guid, so sharing one
                // would make two instances look like one.
                guid.Generate();
                values->SetGuid(Attr::Guid, copy, guid);
            }
        }
    }
    // The level's own row is copied under the target name and committed together with its
    // instances.
    RefPtr<Db::Dataset> levels = QueryLevelRow(world, sourceLevel, false);
    if (levels.IsValid() && levels->GetValueTable()->GetNumRows() > 0) {
        const RefPtr<Db::ValueTable>& values = levels->GetValueTable();
        const int32_t copy = values->CopyRow(0);
        values->SetString(Attr::Id, copy, targetLevel);
        datasets.Append(levels);
    }
    CommitAll(world, datasets, "CopyLevel");
}

void CategoryManager::DeleteLevel(const ::String& level) {
    RefPtr<Db::Database> world = WorldDatabase();
    if (!world.IsValid()) return;
    Array<RefPtr<Db::Dataset>> datasets = QueryLevelInstances(level);
    for (int32_t i = 0; i < datasets.Size(); i++) {
        // Only the rows read from the file are deleted. Rows of this level already loaded in
        // memory are left as they are.
        datasets[i]->GetValueTable()->DeleteAllRows();
    }
    RefPtr<Db::Dataset> levels = QueryLevelRow(world, level, true);
    if (levels.IsValid() && levels->GetValueTable()->GetNumRows() > 0) {
        levels->GetValueTable()->DeleteAllRows();
        datasets.Append(levels);
    }
    CommitAll(world, datasets, "DeleteLevel");
}

void CategoryManager::RenameLevel(const ::String& oldName, const ::String& newName) {
    RefPtr<Db::Database> world = WorldDatabase();
    // Renamed onto itself, the level row below would be written and then deleted.
    if (!world.IsValid() || oldName == newName) return;
    Array<RefPtr<Db::Dataset>> datasets = QueryLevelInstances(oldName);
    for (int32_t i = 0; i < datasets.Size(); i++) {
        const RefPtr<Db::ValueTable>& values = datasets[i]->GetValueTable();
        for (int32_t row = 0; row < values->GetNumRows(); row++) {
            // Every row of the old level is moved to the new name in the fresh datasets. The
            // loaded instances are not changed.
            values->SetString(Attr::Level_, row, newName);
        }
    }
    RefPtr<Db::Dataset> levels = QueryLevelRow(world, oldName, false);
    if (levels.IsValid() && levels->GetValueTable()->GetNumRows() > 0) {
        // Id is the key the row is updated by, so changing it in place would address a row
        // of the new name; the row is written anew under that name and the old one deleted.
        const RefPtr<Db::ValueTable>& values = levels->GetValueTable();
        const int32_t renamed = values->CopyRow(0);
        values->SetString(Attr::Id, renamed, newName);
        values->DeleteRow(0);
        datasets.Append(levels);
    }
    CommitAll(world, datasets, "RenameLevel");
}

// A level exists only through its _Instance_Levels row. Instance rows alone do not make it exist.
bool CategoryManager::LevelExists(const ::String& level) const { return CountLevelRows(level) > 0; }

int32_t CategoryManager::CountLevelRows(const ::String& level) const {
    RefPtr<Db::Dataset> levels = QueryLevelRow(WorldDatabase(), level, true);
    return levels.IsValid() ? levels->GetValueTable()->GetNumRows() : 0;
}

::String CategoryManager::FindUnloadableTable() const {
    // The result completes a sentence about the world, such as "its table 'x' has no _Level
    // column". It is empty when every level load can use the world.
    RefPtr<Db::Database> world = WorldDatabase();
    RefPtr<Db::Table> levels = TableOf(world, InstanceLevelsTableName);
    if (!levels.IsValid() || !levels->HasColumn(Attr::Id)) {
        return ::String("it has no table \"") + InstanceLevelsTableName + "\" with an Id column";
    }
    for (int32_t i = 0; i < categories_.Size(); i++) {
        RefPtr<Db::Table> table = TableOf(world, categories_[i].instanceTable);
        // Every level load selects the category's rows by their level.
        if (table.IsValid() && !table->HasColumn(Attr::Level_)) {
            return "its table '" + table->GetName() + "' has no _Level column";
        }
    }
    return ::String();
}

// --- Lookup ----------------------------------------------------------------------------------

int32_t CategoryManager::GetCategoryIndex(const ::String& name) const {
    // Silent on a miss, unlike LookupCategory, which warns and names its caller.
    const int32_t entry = categoryIndex_.FindIndex(name);
    return entry == -1 ? -1 : categoryIndex_.ValueAtIndex(entry);
}

// The empty list is static, so a miss can also be returned by reference.
const Array<int32_t>& CategoryManager::GetCategoriesForAttr(const Attr::AttrId& id) const {
    // A reference: the hit test asks every frame.
    static const Array<int32_t> none;
    const int32_t entry = attrIndex_.FindIndex(id);
    return entry == -1 ? none : attrIndex_.ValueAtIndex(entry);
}

int32_t CategoryManager::LookupCategory(const ::String& name, const char* caller) const {
    const int32_t index = GetCategoryIndex(name);
    if (index == -1) {
        Warning("CategoryManager::%s(): unknown category '%s'!\n", caller, name.AsCharPtr());
    }
    return index;
}

RefPtr<Db::ValueTable> CategoryManager::InstanceTableOf(int32_t category, const char* caller) const {
    // An unknown category, already warned about by LookupCategory, returns an invalid table
    // without a second warning.
    if (category == -1) {
        return RefPtr<Db::ValueTable>();
    }
    if (!categories_[category].instances.IsValid()) {
        Warning("CategoryManager::%s(): category '%s' has no loaded instance table!\n", caller,
                categories_[category].name.AsCharPtr());
        return RefPtr<Db::ValueTable>();
    }
    return categories_[category].instances->GetValueTable();
}

void CategoryManager::IndexAttr(const Attr::AttrId& id, int32_t category) {
    // Each attribute lists the categories that have it, without duplicates. For example, with the
    // attribute indexed for categories 0 and 3, indexing it for 3 again leaves {0, 3}.
    const int32_t entry = attrIndex_.FindIndex(id);
    if (entry == -1) {
        Array<int32_t> list;
        list.Append(category);
        attrIndex_.Add(id, list);
        return;
    }
    Array<int32_t>& list = attrIndex_.ValueAtIndex(entry);
    if (list.FindIndex(category) == -1) {
        list.Append(category);
    }
}
