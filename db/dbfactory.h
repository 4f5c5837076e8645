// Db::DbFactory: the thread's maker of database-layer objects (tables, databases,
// commands, relations, readers, writers, datasets, value tables, filter sets). This base
// makes the back-end-neutral objects; Db::Sqlite3Factory makes the SQLite ones. A
// per-thread singleton: constructing one makes it the thread's database factory.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"

namespace Db {

class Command;
class Database;
class Dataset;
class FilterSet;
class Reader;
class Relation;
class Table;
class ValueTable;
class Writer;

class DbFactory : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(DbFactory)
    VANTRIS_DECLARE_SINGLETON(DbFactory)

public:
    DbFactory();
    ~DbFactory() override;

    // Each returns a new object; in this base the back-end operations are fatal.
    virtual RefPtr<Table> CreateTable();
    virtual RefPtr<Database> CreateDatabase();
    virtual RefPtr<Command> CreateCommand();
    virtual RefPtr<Relation> CreateRelation();
    virtual RefPtr<Reader> CreateReader();
    virtual RefPtr<Writer> CreateWriter();
    virtual RefPtr<Dataset> CreateDataset();
    virtual RefPtr<ValueTable> CreateValueTable();
    virtual RefPtr<FilterSet> CreateFilterSet();
};

}  // namespace Db
