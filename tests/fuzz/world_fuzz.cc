// Fuzz target: a saved world (a player's "world.db4"). Checks it as the game does at
// start (the build stamp in "_Version_"), opens it as the game database when the check
// passes, and reads every table with every column. A damaged world is the player's data:
// it must be refused, never end the game.
#include <cstdint>

#include "db/database.h"
#include "db/dataset.h"
#include "db/dbserver.h"
#include "db/table.h"
#include "db/valuetable.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    static RefPtr<Db::DbServer> server = Db::DbServer::Create();
    const String path = FuzzSupport::WriteInput(data, size, "world.db4");
    if (server->CheckGameDatabaseVersion(path) && server->ReopenGameDatabase(path)) {
        const RefPtr<Db::Database>& world = server->GetGameDatabase();
        for (int32_t i = 0; i < world->GetNumTables(); i++) {
            RefPtr<Db::Dataset> dataset = world->GetTableAt(i)->CreateDataset();
            dataset->AddAllTableColumns();
            dataset->PerformQuery(false);
            if (dataset->GetValueTable().IsValid()) ReadEveryCell(*dataset->GetValueTable());
        }
    }
    server->CloseDatabases();
    return 0;
}
