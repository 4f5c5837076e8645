/*
 * Gives Dataset its shared parts: the construction of the filter set and value table, column
 * setup, and binding the value table to the table. The query and commit entry points fail fatally
 * here and must come from a subclass.
 */
#include "db/dataset.h"

#include "db/dbfactory.h"
#include "db/filterset.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Dataset, "DTST", Core::RefCounted);

Dataset::Dataset() : bound_(false) {
    filterSet_ = DbFactory::Instance()->CreateFilterSet();
    valueTable_ = DbFactory::Instance()->CreateValueTable();
}

Dataset::~Dataset() {}

void Dataset::AddAllTableColumns() {
    // One re-layout of the value table for all columns.
    valueTable_->BeginAddColumns();
    for (int32_t i = 0; i < table_->GetNumColumns(); i++) {
        const Attr::AttrId& id = table_->GetColumn(i).GetAttrId();
        // The HasColumn check means repeated calls add nothing, and passing false marks these
        // columns as already in the table rather than new.
        if (!valueTable_->HasColumn(id)) {
            valueTable_->AddColumn(id, false);
        }
    }
    valueTable_->EndAddColumns();
}

void Dataset::PerformQuery(bool) { Error("Db::Dataset::PerformQuery() called!"); }

bool Dataset::CommitChanges(bool) { Error("Db::Dataset::CommitChanges() called!"); }

bool Dataset::CommitDeletedRows() { Error("Db::Dataset::CommitDeletedRows() called!"); }

void Dataset::SetTable(const RefPtr<Table>& table) { table_ = table; }

void Dataset::BindValueTable() {
    table_->BindValueTable(valueTable_);
    bound_ = true;
}

void Dataset::UnbindValueTable() {
    table_->UnbindValueTable();
    bound_ = false;
}

void Dataset::AddColumn(const Attr::AttrId& id) {
    if (!valueTable_->HasColumn(id)) {
        // Passing true records the column as new, unlike AddAllTableColumns.
        valueTable_->AddColumn(id, true);
    }
}

}  // namespace Db
