// Fuzz target: a saved world (a player's "world.db4"). Checks it as the game does at
// start (the build stamp in "_Version_"), opens it as the game database when the check
// passes, reads every table with every column, and writes it back as the game's save does:
// every row rewritten, "_Globals" rebuilt, all in one transaction that is committed only
// when the file took every write. A damaged world, or one that refuses writes (triggers,
// constraints), is the player's data: it must be refused, never end the game.
#include <cstdint>

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/sqlite3database.h"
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
            default: break;
        }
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
        if (!world->HasTable(datasets[i]->GetTable()->GetName()) || datasets[i]->GetTable()->GetName() == "_Globals") {
            continue;
        }
        TouchEveryRow(*datasets[i]->GetValueTable());
        saved = datasets[i]->CommitChanges(false);
    }
    if (saved && sqlite->InTransaction() && world->GetWriteFailure() == Db::Database::WriteFailure::NoFailure) {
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
    if (server->CheckGameDatabaseVersion(path) && server->ReopenGameDatabase(path)) {
        const RefPtr<Db::Database> world = server->GetGameDatabase();
        Array<RefPtr<Db::Dataset>> datasets;
        for (int32_t i = 0; i < world->GetNumTables(); i++) {
            RefPtr<Db::Dataset> dataset = world->GetTableAt(i)->CreateDataset();
            dataset->AddAllTableColumns();
            dataset->PerformQuery(false);
            if (dataset->GetValueTable().IsValid()) ReadEveryCell(*dataset->GetValueTable());
            datasets.Append(dataset);
        }
        SaveAsTheGameDoes(world, datasets);
    }
    server->CloseDatabases();
    return 0;
}
