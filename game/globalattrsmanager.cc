/*
 * Holds the game-wide attributes in one container and mirrors them to the single row of the world
 * database's "_Globals" table. Activation, deactivation and game reset empty the container.
 * Activation then reloads it when a world database is open, and SaveAttributes writes it back on
 * request. Set, the loads and the clears each advance changeCount_, so a reader holding an earlier
 * count can tell that the values may differ.
 */
#include "game/globalattrsmanager.h"

#include "db/column.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(GlobalAttrsManager, "MGAT", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(GlobalAttrsManager)

const char* const GlobalAttrsManager::TableName = "_Globals";

namespace {

/// The open world database, or null.
RefPtr<Db::Database> GlobalsWorldDatabase() {
    Db::DbServer* server = Db::DbServer::Instance();
    // A database is handed out only when all three hold: a server exists, it has a game database,
    // and that database is open. Otherwise the result is an invalid pointer, which every caller
    // tests with IsValid.
    if (server == nullptr || !server->HasGameDatabase() || !server->GetGameDatabase()->IsOpen()) {
        return RefPtr<Db::Database>();
    }
    return server->GetGameDatabase();
}

}  // namespace

GlobalAttrsManager::GlobalAttrsManager() { VANTRIS_CONSTRUCT_SINGLETON }

GlobalAttrsManager::~GlobalAttrsManager() { VANTRIS_DESTRUCT_SINGLETON }

void GlobalAttrsManager::OnActivate() {
    Game::Manager::OnActivate();
    // The container is emptied even when no world is open, so a previously loaded world's values
    // never outlive a new activation.
    attrs_.Clear();
    changeCount_++;
    // Without an open world the load is skipped, which spares a second clear and count.
    if (GlobalsWorldDatabase().IsValid()) {
        LoadAttributes();
    }
}

void GlobalAttrsManager::OnDeactivate() {
    Game::Manager::OnDeactivate();
    attrs_.Clear();
    changeCount_++;
}

void GlobalAttrsManager::Set(const Attr::AttrId& id, const Variant& value) {
    if (attrs_.HasAttr(id)) {
        // Only an equal value of the same kind counts as no change. Int, Float, Bool and String
        // values are compared. Any other kind, or a value of another kind (SetFloat 3.0 over a
        // held Int 3), is always stored and counted. Float uses ==, so a NaN always counts as
        // changed.
        const Variant& held = attrs_.GetAttr(id).GetValue();
        if (held.GetType() == value.GetType()) {
            switch (value.GetType()) {
                case Variant::Int:
                    if (held.GetInt() == value.GetInt()) return;
                    break;
                case Variant::Float:
                    if (held.GetFloat() == value.GetFloat()) return;
                    break;
                case Variant::Bool:
                    if (held.GetBool() == value.GetBool()) return;
                    break;
                case Variant::String:
                    if (held.GetString() == value.GetString()) return;
                    break;
                default: break;  // other kinds count as changed
            }
        }
    }
    // Adds the attribute or replaces the held one, then counts one change.
    attrs_.SetAttr(Attr::Attribute(id, value));
    changeCount_++;
}

void GlobalAttrsManager::OnResetGame() {
    Game::Manager::OnResetGame();
    attrs_.Clear();
    changeCount_++;
}

void GlobalAttrsManager::LoadAttributes() {
    // The container is cleared and counted before any check, so a missing table, a failed open or
    // an empty table all leave it empty rather than holding the previous values.
    attrs_.Clear();
    changeCount_++;
    RefPtr<Db::Database> world = GlobalsWorldDatabase();
    if (!world.IsValid() || !world->HasTable(TableName)) {
        return;
    }
    RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
    reader->SetDatabase(world);
    reader->SetTableName(TableName);
    if (!reader->Open()) {
        return;
    }
    // A table without a row (possible in a world copied from the shipped database) holds
    // no values: the container stays empty rather than filled with defaults.
    if (reader->GetNumRows() > 0) {
        // Only the first row is read; any further rows are ignored.
        reader->SetCurrentRow(0);
        const RefPtr<Db::ValueTable>& result = reader->GetResult();
        // Each column becomes one attribute, read through the getter that matches the column id's
        // declared value type.
        for (int32_t col = 0; col < result->GetNumColumns(); col++) {
            const Attr::AttrId& id = result->GetColumnId(col);
            switch (id.GetValueType()) {
                case Attr::IntType: attrs_.SetAttr(Attr::Attribute(id, Variant(reader->GetInt(id)))); break;
                case Attr::FloatType: attrs_.SetAttr(Attr::Attribute(id, Variant(reader->GetFloat(id)))); break;
                case Attr::BoolType: attrs_.SetAttr(Attr::Attribute(id, Variant(reader->GetBool(id)))); break;
                case Attr::Float4Type: {
                    float4 value;
                    reader->GetFloat4(id, value);
                    attrs_.SetAttr(Attr::Attribute(id, Variant(value)));
                    break;
                }
                case Attr::StringType: attrs_.SetAttr(Attr::Attribute(id, Variant(reader->GetString(id)))); break;
                case Attr::Matrix44Type: {
                    matrix44 value;
                    reader->GetMatrix44(id, value);
                    attrs_.SetAttr(Attr::Attribute(id, Variant(value)));
                    break;
                }
                case Attr::BlobType: attrs_.SetAttr(Attr::Attribute(id, Variant(reader->GetBlob(id)))); break;
                case Attr::GuidType: attrs_.SetAttr(Attr::Attribute(id, Variant(reader->GetGuid(id)))); break;
                // A column whose id has a void or unhandled type goes to Error.
                default: Error("GlobalAttrsManager::LoadAttributes() void type!");
            }
        }
    }
    reader->Close();
}

bool GlobalAttrsManager::SaveAttributes() {
    RefPtr<Db::Database> world = GlobalsWorldDatabase();
    if (!world.IsValid()) {
        Warning("GlobalAttrsManager::SaveAttributes(): no world database open; nothing saved!\n");
        return false;
    }
    const SortedMap<Attr::AttrId, Attr::Attribute>& attrs = attrs_.GetAttrs();
    // No attributes are saved as no table, which LoadAttributes reads back as an empty container.
    if (attrs.Size() == 0) {
        // One statement: the table is gone or still whole.
        if (world->HasTable(TableName)) {
            world->DeleteTable(TableName);
        }
        return true;
    }
    // The writer drops the old table and writes the new one inside one transaction, so a
    // failed or killed save leaves the previous row in the file.
    RefPtr<Db::Writer> writer = Db::DbFactory::Instance()->CreateWriter();
    writer->SetDatabase(world);
    writer->SetTableName(TableName);
    writer->SetReplaceTable(true);
    for (int32_t i = 0; i < attrs.Size(); i++) {
        // One column per attribute, in the container's sorted key order.
        writer->AddColumn(Db::Column(attrs.KeyAtIndex(i), Db::Column::Default));
    }
    writer->Open();
    writer->BeginRow();
    const RefPtr<Db::ValueTable>& values = writer->GetValueTable();
    // Cells are filled through the writer's value table, at the row that BeginRow opened.
    const int32_t row = writer->GetCurrentRow();
    for (int32_t i = 0; i < attrs.Size(); i++) {
        const Attr::Attribute& attr = attrs.ValueAtIndex(i);
        if (attr.GetAttrId().GetValueType() == Attr::VoidType || attr.GetValueType() == Attr::VoidType) {
            Error("GlobalAttrsManager::SaveAttributes() void type!");
        }
        // By the value's own type: a value set through a setter of another type than the
        // attribute's is converted or refused with a warning, never misread.
        values->SetVariant(attr.GetAttrId(), row, attr.GetValue());
    }
    writer->EndRow();
    return writer->Close();
}
