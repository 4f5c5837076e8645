/*
 * Makes the SQLite back end's tables, databases, commands, datasets and filter sets, each a new
 * object returned as its base type, for code that asks the database factory; building the factory
 * first sets up SQLite's file layer.
 */
#include "db/sqlite3factory.h"

#include "db/sqlite3command.h"
#include "db/sqlite3database.h"
#include "db/sqlite3dataset.h"
#include "db/sqlite3filterset.h"
#include "db/sqlite3table.h"
#include "db/sqlite3vfs.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Sqlite3Factory, "S3FC", Db::DbFactory);
VANTRIS_IMPLEMENT_SINGLETON(Sqlite3Factory)

Sqlite3Factory::Sqlite3Factory() {
    // Runs before the singleton is entered, so whoever reaches the factory through Instance finds
    // the file layer ready.
    Sqlite3Vfs::Setup();
    VANTRIS_CONSTRUCT_SINGLETON
}

Sqlite3Factory::~Sqlite3Factory() {
    // Only the registered factory clears the singleton entry; destroying any other leaves it in
    // place.
    if (singleton_ == this) {
        VANTRIS_DESTRUCT_SINGLETON
    }
}

RefPtr<Table> Sqlite3Factory::CreateTable() { return RefPtr<Table>(Sqlite3Table::Create()); }

RefPtr<Database> Sqlite3Factory::CreateDatabase() { return RefPtr<Database>(Sqlite3Database::Create()); }

RefPtr<Command> Sqlite3Factory::CreateCommand() { return RefPtr<Command>(Sqlite3Command::Create()); }

RefPtr<Dataset> Sqlite3Factory::CreateDataset() { return RefPtr<Dataset>(Sqlite3Dataset::Create()); }

RefPtr<FilterSet> Sqlite3Factory::CreateFilterSet() { return RefPtr<FilterSet>(Sqlite3FilterSet::Create()); }

}  // namespace Db
