// Db::Sqlite3Factory: the database factory of the SQLite back end. Entered twice in the
// thread's singleton table, as the thread's database factory and as its SQLite factory;
// both entries are this one object.
#pragma once

#include "db/dbfactory.h"

namespace Db {

class Sqlite3Factory : public DbFactory {
    VANTRIS_DECLARE_CLASS(Sqlite3Factory)
    VANTRIS_DECLARE_SINGLETON(Sqlite3Factory)

public:
    /// Also sets up SQLite's operating-system layer (once per process).
    Sqlite3Factory();
    ~Sqlite3Factory() override;

    RefPtr<Table> CreateTable() override;
    RefPtr<Database> CreateDatabase() override;
    RefPtr<Command> CreateCommand() override;
    RefPtr<Dataset> CreateDataset() override;
    RefPtr<FilterSet> CreateFilterSet() override;
};

}  // namespace Db

VANTRIS_REGISTER_CLASS(Db::Sqlite3Factory);
