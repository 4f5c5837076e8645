/*
 * The base factory builds relations, readers, writers and value tables through each class's own
 * Create, while its table, database, command, dataset and filter set makers only report an error,
 * so a derived factory must override them. Constructing an instance registers it as the singleton;
 * destruction unregisters it only while it is still the registered one.
 */
#include "db/dbfactory.h"

#include "db/command.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/filterset.h"
#include "db/reader.h"
#include "db/relation.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::DbFactory, "DBFC", Core::RefCounted);
VANTRIS_IMPLEMENT_SINGLETON(DbFactory)

DbFactory::DbFactory() { VANTRIS_CONSTRUCT_SINGLETON }

DbFactory::~DbFactory() {
    // Another factory constructed later may have taken the singleton slot; clearing it from here
    // would unregister that one.
    if (singleton_ == this) {
        VANTRIS_DESTRUCT_SINGLETON
    }
}

// Back-end objects have no neutral form: reaching this base version reports an error.
RefPtr<Table> DbFactory::CreateTable() { Error("Db::DbFactory::CreateTable() called!"); }

RefPtr<Database> DbFactory::CreateDatabase() { Error("Db::DbFactory::CreateDatabase() called!"); }

RefPtr<Command> DbFactory::CreateCommand() { Error("Db::DbFactory::CreateCommand() called!"); }

RefPtr<Relation> DbFactory::CreateRelation() { return RefPtr<Relation>(Relation::Create()); }

RefPtr<Reader> DbFactory::CreateReader() { return RefPtr<Reader>(Reader::Create()); }

RefPtr<Writer> DbFactory::CreateWriter() { return RefPtr<Writer>(Writer::Create()); }

RefPtr<Dataset> DbFactory::CreateDataset() { Error("Db::DbFactory::CreateDataset() called!"); }

RefPtr<ValueTable> DbFactory::CreateValueTable() { return RefPtr<ValueTable>(ValueTable::Create()); }

RefPtr<FilterSet> DbFactory::CreateFilterSet() { Error("Db::DbFactory::CreateFilterSet() called!"); }

}  // namespace Db
