// Fuzz target: a saved world (a player's "world.db4"). Checks it as the game does at
// start (the build stamp in "_Version_"), opens it as the game database when the check
// passes, reads every table with every column, and writes it back as the game's save does:
// a row of each keyed table deleted and inserted again, every row rewritten, "_Globals"
// rebuilt, all in one transaction that is committed only when the file took every write.
// A damaged world, or one that refuses writes, is the player's data: it must be refused,
// never end the game.
//
// The world's triggers stand for refusals that arrive while the game runs (a disk that
// fills, a table changed by another program): the start-up check sets aside a world with
// triggers, so a world it refuses is checked again without them, and when it passes, its
// triggers are put back through the game's connection after the read, before the save.
// A trigger may refuse a row (RAISE), end the transaction (RAISE(ROLLBACK)), or keep the
// row statements from compiling (its body names a table the world lacks).
#include <sqlite3.h>

#include <cstdint>

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/sqlite3database.h"
#include "db/sqlite3vfs.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

void ReadEveryCell(const Db::ValueTable& values) {
    for (int32_t row = 0; row < values.GetNumRows(); row++) {
        for (int32_t column = 0; column < values.GetNumColumns(); column++) {
            switch (values.GetColumnValueType(column)) {
                case Attr::IntType: values.GetInt(column, row); break;
                case Attr::FloatType: values.GetFloat(column, row); break;
                case Attr::BoolType: values.GetBool(column, row); break;
                case Attr::Float4Type: values.GetFloat4(column, row); break;
                case Attr::StringType: values.GetString(column, row); break;
                case Attr::Matrix44Type: values.GetMatrix44(column, row); break;
                case Attr::BlobType: values.GetBlob(column, row); break;
                case Attr::GuidType: values.GetGuid(column, row); break;
                default: break;
            }
        }
    }
}

/// Flags every row changed (its first cell set to itself), so that the commit updates it.
void TouchEveryRow(Db::ValueTable& values) {
    if (values.GetNumColumns() == 0) return;
    for (int32_t row = 0; row < values.GetNumRows(); row++) {
        switch (values.GetColumnValueType(0)) {
            case Attr::IntType: values.SetInt(0, row, values.GetInt(0, row)); break;
            case Attr::FloatType: values.SetFloat(0, row, values.GetFloat(0, row)); break;
            case Attr::BoolType: values.SetBool(0, row, values.GetBool(0, row)); break;
            case Attr::StringType: values.SetString(0, row, values.GetString(0, row)); break;
            case Attr::Float4Type: values.SetFloat4(0, row, values.GetFloat4(0, row)); break;
            case Attr::Matrix44Type: values.SetMatrix44(0, row, values.GetMatrix44(0, row)); break;
            case Attr::BlobType: values.SetBlob(0, row, values.GetBlob(0, row)); break;
            case Attr::GuidType: values.SetGuid(0, row, values.GetGuid(0, row)); break;
            default: break;
        }
    }
}

/// Takes the triggers out of the world file and returns their statements; none when the
/// file has none or SQLite cannot take them all out.
Array<String> TakeOutTriggers(const String& path) {
    Db::Sqlite3Vfs::Setup();
    Array<String> triggers;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.AsCharPtr(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        Array<String> names;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT name, sql FROM sqlite_master WHERE type='trigger'", -1, &statement,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                if (name == nullptr || sql == nullptr) continue;
                names.Append(name);
                triggers.Append(sql);
            }
        }
        sqlite3_finalize(statement);
        bool takenOut = !names.IsEmpty() && sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int32_t i = 0; i < names.Size() && takenOut; i++) {
            String quoted = names[i];
            quoted.SubstituteString("\"", "\"\"");
            const String drop = "DROP TRIGGER \"" + quoted + "\"";
            takenOut = sqlite3_exec(handle, drop.AsCharPtr(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        takenOut = takenOut && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!takenOut) triggers.Clear();
        if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(handle);
    return triggers;
}

/// Puts the triggers back through the game database's own connection, as another program
/// would change the world while the game runs. One that no longer applies is left out.
void PutBackTriggers(const RefPtr<Db::Database>& world, const Array<String>& triggers) {
    sqlite3* handle = static_cast<Db::Sqlite3Database*>(world.Get())->GetHandle();
    for (int32_t i = 0; i < triggers.Size(); i++) {
        sqlite3_exec(handle, triggers[i].AsCharPtr(), nullptr, nullptr, nullptr);
    }
}

/// The save at the close, as one transaction: every table's rows written back, "_Globals"
/// rebuilt from its rows. Rolled back when the file refused any of it.
void SaveAsTheGameDoes(const RefPtr<Db::Database>& world, const Array<RefPtr<Db::Dataset>>& datasets) {
    auto* sqlite = static_cast<Db::Sqlite3Database*>(world.Get());
    world->ClearWriteFailure();
    if (!world->BeginTransaction()) return;
    bool saved = true;
    if (world->HasTable("_Globals")) {
        RefPtr<Db::ValueTable> globals;
        for (int32_t i = 0; i < datasets.Size(); i++) {
            if (datasets[i]->GetTable()->GetName() == "_Globals") globals = datasets[i]->GetValueTable();
        }
        if (globals.IsValid() && globals->GetNumColumns() > 0) {
            RefPtr<Db::Writer> writer = Db::DbFactory::Instance()->CreateWriter();
            writer->SetDatabase(world);
            writer->SetTableName("_Globals");
            writer->SetReplaceTable(true);
            writer->Open(globals);
            saved = writer->Close();
        }
    }
    for (int32_t i = 0; i < datasets.Size() && saved && sqlite->InTransaction(); i++) {
        const RefPtr<Db::Table>& table = datasets[i]->GetTable();
        if (!world->HasTable(table->GetName()) || table->GetName() == "_Globals") {
            continue;
        }
        Db::ValueTable& values = *datasets[i]->GetValueTable();
        TouchEveryRow(values);
        saved = datasets[i]->CommitChanges(true);
        // Then the first row taken out and put back: a deletion and an insert, as the
        // game's saves make when things move between its tables.
        if (saved && sqlite->InTransaction() && table->HasPrimaryColumn() && values.GetNumRows() > 0) {
            values.DeleteRow(0);
            saved = datasets[i]->CommitDeletedRows() && sqlite->InTransaction();
            if (saved) {
                values.CopyRow(0);
                saved = datasets[i]->CommitChanges(false);
            }
        }
    }
    if (saved && sqlite->InTransaction() && world->GetWriteFailure() == Db::Database::FileFailure::NoFailure) {
        world->EndTransaction();
    } else {
        sqlite->RollbackTransaction();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    static RefPtr<Db::DbServer> server = Db::DbServer::Create();
    const String path = FuzzSupport::WriteInput(data, size, "world.db4");
    bool usable = server->CheckGameDatabaseVersion(path);
    Array<String> triggers;
    if (!usable) {
        triggers = TakeOutTriggers(path);
        usable = !triggers.IsEmpty() && server->CheckGameDatabaseVersion(path);
    }
    if (usable && server->ReopenGameDatabase(path)) {
        const RefPtr<Db::Database> world = server->GetGameDatabase();
        Array<RefPtr<Db::Dataset>> datasets;
        for (int32_t i = 0; i < world->GetNumTables(); i++) {
            RefPtr<Db::Dataset> dataset = world->GetTableAt(i)->CreateDataset();
            dataset->AddAllTableColumns();
            dataset->PerformQuery(false);
            if (dataset->GetValueTable().IsValid()) ReadEveryCell(*dataset->GetValueTable());
            datasets.Append(dataset);
        }
        PutBackTriggers(world, triggers);
        SaveAsTheGameDoes(world, datasets);
    }
    server->CloseDatabases();
    return 0;
}
