#include "db/table.h"

#include "db/database.h"
#include "db/dataset.h"
#include "db/dbfactory.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Table, "TABL", Core::RefCounted);

Table::Table() : connected_(false), columns_(0, 8), primaryColumnIndex_(-1) {}

Table::~Table() {
    // Derived destructors disconnect first; this catches a base object.
    if (connected_) {
        Table::Disconnect(false);
    }
}

void Table::SetName(const ::String& name) { name_ = name; }

void Table::CreateMultiColumnIndex(const Array<Attr::AttrId>&) {}

RefPtr<Dataset> Table::CreateDataset() {
    RefPtr<Dataset> dataset = DbFactory::Instance()->CreateDataset();
    dataset->SetTable(this);
    return dataset;
}

bool Table::CommitChanges(bool, bool) { return true; }

void Table::CommitUncommittedColumns() { Error("Db::Table::CommitUncommittedColumns() called!"); }

bool Table::CommitDeletedRows() { Error("Db::Table::CommitDeletedRows() called!"); }

void Table::Connect(const RefPtr<Database>& database, int32_t, bool) {
    database_ = database;
    connected_ = true;
}

void Table::Disconnect(bool) {
    database_ = nullptr;
    connected_ = false;
}

void Table::BindValueTable(const RefPtr<ValueTable>& valueTable) { valueTable_ = valueTable; }

void Table::UnbindValueTable() { valueTable_ = nullptr; }

void Table::AddColumn(const Column& column) {
    const int32_t index = columns_.Size();
    columns_.Append(column);
    columnIndex_.Add(column.GetAttrId(), index);
    if (column.GetKind() == Column::Primary) {
        primaryColumnIndex_ = index;
    }
}

bool Table::HasUncommittedColumns() const {
    // Normally only the last columns can be uncommitted; after a rolled-back transaction
    // the columns that it added are, whatever was read in behind them.
    for (int32_t i = columns_.Size() - 1; i >= 0; i--) {
        if (!columns_[i].IsCommitted()) return true;
    }
    return false;
}

}  // namespace Db
