// Db::Dataset: a query over one table. Selects rows of the table, restricted by its filter
// set, into its value table, and commits the changes made in that value table back through
// the table. Obtained from Db::Table::CreateDataset; Db::Sqlite3Dataset runs the SELECT.
// Bound to its table only inside PerformQuery, CommitChanges and CommitDeletedRows.
#pragma once

#include "db/attr/attrid.h"
#include "foundation/core/rttimacros.h"

namespace Db {

class FilterSet;
class Table;
class ValueTable;

class Dataset : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Dataset)

    /// Gets a filter set and an empty value table from the database factory.
    Dataset();
    ~Dataset() override;

    /// Adds every column of the table that the value table lacks (not recorded as new).
    virtual void AddAllTableColumns();
    /// Reads the matching rows into the value table; without append its rows are replaced.
    virtual void PerformQuery(bool append);
    /// Writes the value table's recorded changes through the table, in one transaction.
    /// False when the database refused them.
    virtual bool CommitChanges(bool resetModifiedState);
    /// False when the database refused a delete.
    virtual bool CommitDeletedRows();
    virtual void SetTable(const RefPtr<Table>& table);
    virtual void BindValueTable();
    virtual void UnbindValueTable();

    /// Adds a column for the attribute unless the value table has one; it is recorded as
    /// new, so the next query or commit adds it to the table object, and the next commit
    /// to the SQL table.
    void AddColumn(const Attr::AttrId& id);

    const RefPtr<Table>& GetTable() const { return table_; }
    const RefPtr<FilterSet>& GetFilterSet() const { return filterSet_; }
    const RefPtr<ValueTable>& GetValueTable() const { return valueTable_; }
    bool IsBound() const { return bound_; }

protected:
    bool bound_;
    RefPtr<Table> table_;
    RefPtr<FilterSet> filterSet_;
    RefPtr<ValueTable> valueTable_;
};

}  // namespace Db
