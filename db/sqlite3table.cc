// Db::Sqlite3Table
//
//   schema       Connect (create / read layout / either), rename, drop, added columns,
//                indexes. Schema statements report a failure but do not stop.
//   row writing  CommitChanges: added columns, inserts, updates, deletes, in that order,
//                inside one transaction unless the caller already opened one.
#include "db/sqlite3table.h"

#include <sqlite3.h>

#include "db/attr/attributes.h"
#include "db/command.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/sqlite3database.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Sqlite3Table, "S3TB", Db::Table);

namespace {

// Statement texts are assembled in strings reserved up front so they do not regrow.
constexpr int32_t StatementReserve = 4096;
// Smaller reserve for the delete statement, which names only the table and the key column.
constexpr int32_t DeleteStatementReserve = 1024;

// Each call makes a fresh command from the factory; CreateSqlTable and CommitUncommittedColumns
// reuse one for several statements, the others take a new one per statement.
RefPtr<Command> NewCommand() { return DbFactory::Instance()->CreateCommand(); }

::String QuoteIdentifier(const ::String& name) { return Sqlite3Database::QuoteIdentifier(name); }

}  // namespace

Sqlite3Table::Sqlite3Table() {}

// Only a connected table disconnects, and never drops its SQL table here; the commands are cleared
// again either way, so none outlives the object.
Sqlite3Table::~Sqlite3Table() {
    if (connected_) {
        Sqlite3Table::Disconnect(false);
    }
    ClearCommands();
}

void Sqlite3Table::ReportRefusal(const ::String& what, const Command& command) const {
    // A statement the file refuses (a full disk, a trigger, a layout that differs from the
    // table object's, such as a column the file refused to add) is the file's answer, not a
    // fault of the program: the caller gives up the commit, the file keeps its previous
    // state, and the database keeps why for the save to tell.
    Warning("Sqlite3Table: the file refused %s of table '%s': %s\n(statement: %s)\n", what.AsCharPtr(),
            name_.AsCharPtr(), command.GetLastError().AsCharPtr(), command.GetSqlCommand().AsCharPtr());
    // Only a Sqlite3Database records the refusal; for any other database the warning above is the
    // only trace.
    if (database_->IsA(Sqlite3Database::RTTI)) {
        static_cast<Sqlite3Database*>(database_.Get())->NoteRefusedWrite(command.GetLastErrorCode(),
                                                                          command.GetLastError());
    }
}

// Compiles and runs in one step. On failure it reports the refusal and sets schemaRefused_, which
// CommitChanges reads to hold back the row writes of the same commit.
bool Sqlite3Table::RunSchemaStatement(const RefPtr<Command>& command, const ::String& sql) const {
    if (command->CompileAndExecute(database_, sql)) {
        return true;
    }
    ReportRefusal("a schema statement", *command);
    schemaRefused_ = true;
    return false;
}

// --- Schema ------------------------------------------------------------------------------

::String Sqlite3Table::BuildColumnDef(const Column& column) const {
    ::String def = QuoteIdentifier(column.GetName());
    // Maps the attribute type onto an SQLite storage class: bools are stored as integers, and the
    // vector, matrix, blob and GUID types as blobs.
    switch (column.GetAttrId().GetValueType()) {
        case Attr::IntType:
        case Attr::BoolType:
            def.Append(" INTEGER");
            break;
        case Attr::FloatType:
            def.Append(" REAL");
            break;
        case Attr::StringType:
            def.Append(" TEXT");
            break;
        case Attr::Float4Type:
        case Attr::Matrix44Type:
        case Attr::BlobType:
        case Attr::GuidType:
            def.Append(" BLOB");
            break;
        default:
            Error("Sqlite3Table::BuildColumnDef() Void Type!");
    }
    if (column.GetKind() == Column::Primary) {
        // With ON CONFLICT REPLACE, inserting a row whose key already exists replaces the old row
        // instead of failing, so re-inserting the same key does not refuse the commit.
        def.Append(" PRIMARY KEY ON CONFLICT REPLACE");
    }
    return def;
}

::String Sqlite3Table::BuildIndexStatement(const Column& column) const {
    ::String sql;
    sql.Reserve(StatementReserve);
    sql.Append("CREATE INDEX ");
    // The index is named table_column, e.g. table Items with column Price gives Items_Price,
    // quoted as a whole.
    sql.Append(QuoteIdentifier(name_ + "_" + column.GetName()));
    sql.Append(" ON ");
    sql.Append(QuoteIdentifier(name_));
    sql.Append(" ( ");
    sql.Append(QuoteIdentifier(column.GetName()));
    sql.Append(" )");
    return sql;
}

// Builds one CREATE TABLE with every current column and marks them all committed before the
// statement runs. It then adds one index for each Indexed column.
void Sqlite3Table::CreateSqlTable() {
    ::String sql;
    sql.Reserve(StatementReserve);
    sql.Append("CREATE TABLE ");
    sql.Append(QuoteIdentifier(name_));
    sql.Append(" ( ");
    for (int32_t i = 0; i < columns_.Size(); i++) {
        if (i > 0) sql.Append(",");
        sql.Append(BuildColumnDef(columns_[i]));
        // Marked committed even if the statement below is refused; RunSchemaStatement only reports
        // that and sets schemaRefused_.
        columns_[i].SetCommitted(true);
    }
    sql.Append(")");
    RefPtr<Command> command = NewCommand();
    RunSchemaStatement(command, sql);
    // Indexes come after the table so the CREATE INDEX statements have a table to refer to.
    for (int32_t i = 0; i < columns_.Size(); i++) {
        if (columns_[i].GetKind() == Column::Indexed) {
            RunSchemaStatement(command, BuildIndexStatement(columns_[i]));
        }
    }
}

// Returns false when the query cannot be compiled or run, as well as when sqlite_master has no
// table row of that name.
bool Sqlite3Table::TableExists() const {
    // The name travels as a parameter, so any text is safe here.
    RefPtr<ValueTable> result = DbFactory::Instance()->CreateValueTable();
    RefPtr<Command> command = NewCommand();
    if (!command->Compile(database_, "SELECT name FROM sqlite_master WHERE type='table' AND name=?", result)) {
        return false;
    }
    command->BindString(0, name_);
    return command->Execute() && result->GetNumRows() > 0;
}

void Sqlite3Table::ReadTableLayout(bool skipUndefinedColumns) {
    // The table-valued forms of the table_info, index_list and index_info pragmas take the
    // names as bound parameters and return only the columns asked for.
    RefPtr<ValueTable> layout = DbFactory::Instance()->CreateValueTable();
    RefPtr<Command> command = NewCommand();
    // A layout query that cannot be compiled leaves layout empty, so no column is read in.
    if (command->Compile(database_, "SELECT name, pk FROM pragma_table_info(?)", layout)) {
        command->BindString(0, name_);
        command->Execute();
    }
    for (int32_t row = 0; row < layout->GetNumRows(); row++) {
        const ::String& columnName = layout->GetString(Attr::name, row);
        // A column whose name is not a valid attribute name is skipped, or raises an error when
        // the caller did not ask to skip undefined columns.
        if (!Attr::AttrId::IsValidName(columnName)) {
            if (!skipUndefinedColumns) {
                Error("Sqlite3Table::ReadTableLayout(): invalid column '%s' in table '%s'!", columnName.AsCharPtr(),
                      name_.AsCharPtr());
            }
            continue;
        }
        const Attr::AttrId id(columnName);
        // Columns the object already has keep their kind and committed flag; only new ones are
        // added, as committed since the file holds them.
        if (!HasColumn(id)) {
            // The pk field of table_info is nonzero for a primary-key column, which makes it
            // Primary; every other column starts as Default and may become Indexed below.
            Column column(id, layout->GetBool(Attr::pk, row) ? Column::Primary : Column::Default);
            column.SetCommitted(true);
            AddColumn(column);
        }
    }

    RefPtr<ValueTable> indexes = DbFactory::Instance()->CreateValueTable();
    command = NewCommand();
    if (command->Compile(database_, "SELECT name FROM pragma_index_list(?)", indexes)) {
        command->BindString(0, name_);
        command->Execute();
    }
    for (int32_t row = 0; row < indexes->GetNumRows(); row++) {
        const ::String& indexName = indexes->GetString(Attr::name, row);
        // SQLite's automatic indexes (unique and primary-key constraints) do not count.
        if (::String::MatchPattern(indexName, "sqlite_*")) {
            continue;
        }
        RefPtr<ValueTable> indexColumns = DbFactory::Instance()->CreateValueTable();
        RefPtr<Command> infoCommand = NewCommand();
        if (!infoCommand->Compile(database_, "SELECT name FROM pragma_index_info(?)", indexColumns)) {
            continue;
        }
        infoCommand->BindString(0, indexName);
        // Only single-column indexes map onto a column's kind; an index over several columns, such
        // as CreateMultiColumnIndex makes, is skipped.
        if (!infoCommand->Execute() || indexColumns->GetNumRows() != 1) {
            continue;
        }
        const ::String& columnName = indexColumns->GetString(Attr::name, 0);
        if (!Attr::AttrId::IsValidName(columnName)) {
            continue;
        }
        const Attr::AttrId id(columnName);
        if (HasColumn(id)) {
            Column& column = ColumnAt(GetColumnIndex(id));
            // An index on a column the object lacks is ignored, and a primary column keeps its
            // kind even when it also has an explicit index.
            if (column.GetKind() != Column::Primary) {
                column.SetKind(Column::Indexed);
            }
        }
    }
}

void Sqlite3Table::SyncColumnsWithFile() {
    RefPtr<ValueTable> layout = DbFactory::Instance()->CreateValueTable();
    RefPtr<Command> command = NewCommand();
    bool read = command->Compile(database_, "SELECT name FROM pragma_table_info(?)", layout);
    if (read) {
        command->BindString(0, name_);
        read = command->Execute();
    }
    // When the layout cannot be read, the columns keep their committed flags and the database is
    // told the tables are out of step.
    if (!read) {
        if (database_->IsA(Sqlite3Database::RTTI)) {
            static_cast<Sqlite3Database*>(database_.Get())->NoteTablesOutOfStep(command->GetLastErrorCode(),
                                                                                 command->GetLastError());
        }
        return;
    }
    // SQLite compares column names without regard to case.
    Array<::String> present;
    for (int32_t row = 0; row < layout->GetNumRows(); row++) {
        ::String name = layout->GetString(Attr::name, row);
        // Lowered so that a column stored as Price in the file matches an object column named
        // price.
        name.ToLower();
        present.Append(name);
    }
    for (int32_t i = 0; i < columns_.Size(); i++) {
        ::String name = columns_[i].GetAttrId().GetName();
        name.ToLower();
        ColumnAt(i).SetCommitted(present.FindIndex(name) != -1);
    }
    // Called with skip set, so columns of the file whose names are not attribute names are ignored
    // here rather than raising an error.
    ReadTableLayout(true);
}

// The base class connects first. The SQL table is then created or its layout read, and the three
// row commands are made empty, to be compiled on first use by CommitChanges.
void Sqlite3Table::Connect(const RefPtr<Database>& database, int32_t mode, bool skipUndefinedColumns) {
    Table::Connect(database, mode, skipUndefinedColumns);
    switch (mode) {
        case CreateTable:
            CreateSqlTable();
            break;
        case ReadTable:
            ReadTableLayout(skipUndefinedColumns);
            break;
        // Checks sqlite_master first; a failing check counts as absent, so CreateSqlTable runs and
        // any refusal it meets is reported.
        case ReadOrCreateTable:
            if (TableExists()) {
                ReadTableLayout(skipUndefinedColumns);
            } else {
                CreateSqlTable();
            }
            break;
        // Any other mode touches no SQL table.
        default:
            break;
    }
    // Fresh, uncompiled command objects; CommitChanges compiles each one when IsValid reports that
    // it is not.
    insertCommand_ = NewCommand();
    updateCommand_ = NewCommand();
    deleteCommand_ = NewCommand();
}

// The DROP TABLE runs only when connected, and before the commands are cleared and the base class
// disconnects.
void Sqlite3Table::Disconnect(bool dropTable) {
    if (dropTable && connected_) {
        ::String sql("DROP TABLE ");
        sql.Append(QuoteIdentifier(name_));
        RunSchemaStatement(NewCommand(), sql);
    }
    // Statements must be finalised before the database can close its connection.
    ClearCommands();
    Table::Disconnect(dropTable);
}

void Sqlite3Table::ClearCommands() {
    insertCommand_ = nullptr;
    updateCommand_ = nullptr;
    deleteCommand_ = nullptr;
}

// When connected, the SQL table is renamed first, still using the old name_; the object takes the
// new name even if the file refuses the rename.
void Sqlite3Table::SetName(const ::String& name) {
    if (connected_) {
        ::String sql;
        sql.Reserve(StatementReserve);
        sql.Append("ALTER TABLE ");
        sql.Append(QuoteIdentifier(name_));
        sql.Append(" RENAME TO ");
        sql.Append(QuoteIdentifier(name));
        RunSchemaStatement(NewCommand(), sql);
    }
    Table::SetName(name);
}

// Example: table T with columns a and b gives index T_a_b on (a,b), each name quoted. A refusal is
// only reported; no column's kind changes.
void Sqlite3Table::CreateMultiColumnIndex(const Array<Attr::AttrId>& columns) {
    ::String indexName = name_;
    ::String columnList;
    for (int32_t i = 0; i < columns.Size(); i++) {
        indexName.Append("_");
        indexName.Append(columns[i].GetName());
        if (i > 0) columnList.Append(",");
        columnList.Append(QuoteIdentifier(columns[i].GetName()));
    }
    ::String sql;
    sql.Reserve(StatementReserve);
    sql.Append("CREATE INDEX ");
    sql.Append(QuoteIdentifier(indexName));
    sql.Append(" ON ");
    sql.Append(QuoteIdentifier(name_));
    sql.Append(" ( ");
    sql.Append(columnList);
    sql.Append(" ) ");
    RunSchemaStatement(NewCommand(), sql);
}

// Adds each uncommitted column with ALTER TABLE ADD COLUMN, sharing one command object across the
// statements, and adds its index right after when the column is Indexed.
void Sqlite3Table::CommitUncommittedColumns() {
    RefPtr<Command> command = NewCommand();
    for (int32_t i = 0; i < columns_.Size(); i++) {
        Column& column = columns_[i];
        if (column.IsCommitted()) {
            continue;
        }
        ::String sql;
        sql.Reserve(StatementReserve);
        sql.Append("ALTER TABLE ");
        sql.Append(QuoteIdentifier(name_));
        sql.Append(" ADD COLUMN ");
        sql.Append(BuildColumnDef(column));
        // A column the file refused stays uncommitted: no statement names it, and the next
        // commit adds it again.
        if (!RunSchemaStatement(command, sql)) continue;
        column.SetCommitted(true);
        if (column.GetKind() == Column::Indexed) {
            RunSchemaStatement(command, BuildIndexStatement(column));
        }
    }
}

// --- Row statements ----------------------------------------------------------------------

void Sqlite3Table::BindValueTable(const RefPtr<ValueTable>& valueTable) {
    // The compiled statements name the old value table's columns, so they are cleared before a new
    // table is bound; the next commit compiles them again for the new column set.
    if (connected_) {
        insertCommand_->Clear();
        updateCommand_->Clear();
        deleteCommand_->Clear();
    }
    Table::BindValueTable(valueTable);
}

void Sqlite3Table::UnbindValueTable() {
    // Cleared after the base unbinds, for the same reason.
    Table::UnbindValueTable();
    if (connected_) {
        insertCommand_->Clear();
        updateCommand_->Clear();
        deleteCommand_->Clear();
    }
}

int32_t Sqlite3Table::KeyValueColumn() const {
    // Needs a primary column: primaryColumnIndex_ is read without a check, and the shown callers
    // only get here once HasPrimaryColumn has held.
    const Attr::AttrId& key = columns_[primaryColumnIndex_].GetAttrId();
    if (!valueTable_->HasColumn(key)) {
        Warning("Sqlite3Table: rows of table '%s' cannot be updated or deleted without their key column '%s'!\n",
                name_.AsCharPtr(), key.GetName().AsCharPtr());
        return -1;
    }
    return valueTable_->GetColumnIndex(key);
}

// Columns and placeholders follow the value table's column order, which ExecuteInsertCommand
// relies on when it binds column col to parameter col. For example, columns (id, name) give INSERT
// INTO T (id,name) VALUES (?,?).
bool Sqlite3Table::CompileInsertCommand() {
    ::String sql;
    sql.Reserve(StatementReserve);
    sql.Append("INSERT INTO ");
    sql.Append(QuoteIdentifier(name_));
    sql.Append(" (");
    const int32_t numColumns = valueTable_->GetNumColumns();
    for (int32_t i = 0; i < numColumns; i++) {
        if (i > 0) sql.Append(",");
        sql.Append(QuoteIdentifier(valueTable_->GetColumnName(i)));
    }
    sql.Append(") VALUES (");
    for (int32_t i = 0; i < numColumns; i++) {
        sql.Append(i > 0 ? ",?" : "?");
    }
    sql.Append(")");
    if (insertCommand_->Compile(database_, sql)) return true;
    ReportRefusal("the insert statement", *insertCommand_);
    return false;
}

// Example: value columns (id, a, b) with key id give UPDATE T SET a=?,b=? WHERE id=?, and
// ExecuteUpdateCommand binds a and b to parameters 0 and 1 and the key last, at 2.
bool Sqlite3Table::CompileUpdateCommand() {
    const Attr::AttrId& key = columns_[primaryColumnIndex_].GetAttrId();
    ::String sql;
    sql.Reserve(StatementReserve);
    sql.Append("UPDATE ");
    sql.Append(QuoteIdentifier(name_));
    sql.Append(" SET ");
    bool first = true;
    for (int32_t i = 0; i < valueTable_->GetNumColumns(); i++) {
        // The key is left out of SET and only appears in WHERE; CommitChanges asks for more than
        // one value column so the SET list is never empty.
        if (valueTable_->GetColumnId(i) == key) continue;
        if (!first) sql.Append(",");
        first = false;
        sql.Append(QuoteIdentifier(valueTable_->GetColumnName(i)));
        sql.Append("=?");
    }
    sql.Append(" WHERE ");
    sql.Append(QuoteIdentifier(key.GetName()));
    sql.Append("=?");
    if (updateCommand_->Compile(database_, sql)) return true;
    ReportRefusal("the update statement", *updateCommand_);
    return false;
}

// Deletes by primary key only, with one key value bound at parameter 0 for each deleted row.
bool Sqlite3Table::CompileDeleteCommand() {
    const Attr::AttrId& key = columns_[primaryColumnIndex_].GetAttrId();
    ::String sql;
    sql.Reserve(DeleteStatementReserve);
    sql.Append("DELETE FROM ");
    sql.Append(QuoteIdentifier(name_));
    sql.Append(" WHERE ");
    sql.Append(QuoteIdentifier(key.GetName()));
    sql.Append("=?");
    if (deleteCommand_->Compile(database_, sql)) return true;
    ReportRefusal("the delete statement", *deleteCommand_);
    return false;
}

// Dispatches on the value table's column type, not the table definition's, and binds the cell at
// (colIndex, rowIndex) to parameter param.
void Sqlite3Table::BindCell(Command* command, int32_t colIndex, int32_t rowIndex, int32_t param) const {
    const ValueTable* values = valueTable_.Get();
    switch (values->GetColumnValueType(colIndex)) {
        case Attr::IntType:
            command->BindInt(param, values->GetInt(colIndex, rowIndex));
            break;
        case Attr::FloatType:
            command->BindFloat(param, values->GetFloat(colIndex, rowIndex));
            break;
        case Attr::BoolType:
            command->BindBool(param, values->GetBool(colIndex, rowIndex));
            break;
        case Attr::Float4Type:
            command->BindFloat4(param, values->GetFloat4(colIndex, rowIndex));
            break;
        case Attr::StringType:
            command->BindString(param, values->GetString(colIndex, rowIndex));
            break;
        case Attr::Matrix44Type:
            command->BindMatrix44(param, values->GetMatrix44(colIndex, rowIndex));
            break;
        case Attr::BlobType:
            command->BindBlob(param, values->GetBlob(colIndex, rowIndex));
            break;
        case Attr::GuidType:
            command->BindGuid(param, values->GetGuid(colIndex, rowIndex));
            break;
        default:
            Error("Sqlite3Table::Sqlite3Table(): invalid attribute value type!");
    }
}


bool Sqlite3Table::ExecuteInsertCommand() {
    // A copy: the list is the value table's and must not change under the loop.
    const Array<int32_t> newRows = valueTable_->GetNewRowIndices();
    const int32_t numColumns = valueTable_->GetNumColumns();
    Command* command = insertCommand_.Get();
    for (int32_t i = 0; i < newRows.Size(); i++) {
        const int32_t row = newRows[i];
        // A row both added and deleted since the last commit is skipped.
        if (valueTable_->IsRowDeleted(row)) continue;
        // The same statement is bound again for each row, and every parameter is overwritten
        // before each Execute.
        for (int32_t col = 0; col < numColumns; col++) {
            BindCell(command, col, row, col);
        }
        // Stops at the first refused row and leaves the later rows unwritten; CommitChanges then
        // rolls back its own transaction.
        if (!command->Execute()) {
            ReportRefusal("the insert of row " + ::String::FromInt(row), *command);
            return false;
        }
    }
    return true;
}

bool Sqlite3Table::ExecuteUpdateCommand() {
    const int32_t keyColumn = KeyValueColumn();
    // A value table without the key column skips the updates but does not fail the commit;
    // KeyValueColumn has already warned.
    if (keyColumn < 0) return true;
    const Array<int32_t> rows = valueTable_->GetModifiedRowIndices();
    const int32_t numColumns = valueTable_->GetNumColumns();
    Command* command = updateCommand_.Get();
    for (int32_t i = 0; i < rows.Size(); i++) {
        const int32_t row = rows[i];
        // Counted apart from col because the key is left out; the key takes the last index,
        // matching the WHERE placeholder.
        int32_t param = 0;
        for (int32_t col = 0; col < numColumns; col++) {
            if (col != keyColumn) BindCell(command, col, row, param++);
        }
        BindCell(command, keyColumn, row, param);
        if (!command->Execute()) {
            ReportRefusal("the update of row " + ::String::FromInt(row), *command);
            return false;
        }
    }
    return true;
}

bool Sqlite3Table::ExecuteDeleteCommand() {
    const int32_t keyColumn = KeyValueColumn();
    // As for updates: with no key column nothing is deleted, and the commit does not fail.
    if (keyColumn < 0) return true;
    const Array<int32_t> rows = valueTable_->GetDeletedRowIndices();
    Command* command = deleteCommand_.Get();
    for (int32_t i = 0; i < rows.Size(); i++) {
        BindCell(command, keyColumn, rows[i], 0);
        if (!command->Execute()) {
            ReportRefusal("the deletion of row " + ::String::FromInt(rows[i]), *command);
            return false;
        }
    }
    return true;
}

// SQLite's autocommit flag is 0 exactly while a transaction is open on the connection, and a
// closed handle counts as no transaction. database_ is cast without a type check, so this expects
// a Sqlite3Database.
bool Sqlite3Table::InTransaction() const {
    const auto* database = static_cast<const Sqlite3Database*>(database_.Get());
    return database->GetHandle() != nullptr && sqlite3_get_autocommit(database->GetHandle()) == 0;
}

bool Sqlite3Table::CommitChanges(bool resetModifiedState, bool useTransaction) {
    const bool uncommittedColumns = HasUncommittedColumns();
    // With no pending column and no bound table holding changes, this returns true without opening
    // a transaction.
    if (!uncommittedColumns && (!valueTable_.IsValid() || !valueTable_->HasChanges())) {
        return true;
    }
    const bool hasPrimary = HasPrimaryColumn();
    const bool hasNewRows = valueTable_.IsValid() && !valueTable_->GetNewRowIndices().IsEmpty();
    // Updates need at least one column besides the key, or the SET list would be empty; a value
    // table holding only the key column writes no updates.
    const bool doUpdates = valueTable_.IsValid() && hasPrimary && valueTable_->HasValueChanges() &&
                           valueTable_->GetNumColumns() > 1;
    const bool doDeletes = valueTable_.IsValid() && hasPrimary && !valueTable_->GetDeletedRowIndices().IsEmpty();

    // Added columns and rows go in together: a failure or a killed process leaves the file
    // as it was. A caller that opened a transaction already (a table writer rebuilding the
    // table) keeps it; the rows join it.
    bool ownTransaction = false;
    // When useTransaction is false or a transaction is already open, the rows are written into
    // whatever the connection is in, and nothing is committed or rolled back here.
    if (useTransaction && !InTransaction()) {
        if (!database_->BeginTransaction()) {
            Warning("Sqlite3Table::CommitChanges(): could not begin a transaction for table '%s'!\n",
                    name_.AsCharPtr());
            return false;
        }
        ownTransaction = true;
    }
    // Reset for each commit, so a refusal from an earlier call does not stop this one.
    schemaRefused_ = false;
    if (uncommittedColumns) CommitUncommittedColumns();
    // A column the file refused to add leaves rows that cannot be written whole. (After a
    // refusal, or a transaction SQLite ended by itself, the database refuses every further
    // statement and the commit: no row is written on its own.)
    bool written = !schemaRefused_;
    if (written && valueTable_.IsValid()) {
        // Every needed statement is compiled before any row runs, so a statement the layout
        // refuses stops the commit before a row is written. A statement compiled by an earlier
        // commit is reused, and the && chain stops at the first failure.
        written = (!hasNewRows || insertCommand_->IsValid() || CompileInsertCommand()) &&
                  (!doUpdates || updateCommand_->IsValid() || CompileUpdateCommand()) &&
                  (!doDeletes || deleteCommand_->IsValid() || CompileDeleteCommand()) &&
                  (!hasNewRows || ExecuteInsertCommand()) && (!doUpdates || ExecuteUpdateCommand()) &&
                  (!doDeletes || ExecuteDeleteCommand());
    }
    if (!written) {
        Warning("Sqlite3Table::CommitChanges(): the changes of table '%s' were not written; the file keeps its "
                "previous rows.\n",
                name_.AsCharPtr());
        // Nothing of this commit may stay: an own transaction is rolled back here (the
        // table objects follow the file again); a caller's transaction is the caller's to
        // roll back. The change records stay for a later commit.
        if (ownTransaction && database_->IsA(Sqlite3Database::RTTI)) {
            static_cast<Sqlite3Database*>(database_.Get())->RollbackTransaction();
        }
        return false;
    }
    if (ownTransaction && !database_->EndTransaction()) {
        // The database rolled the transaction back; the change records stay, so a later
        // commit can write the same changes again.
        Warning("Sqlite3Table::CommitChanges(): could not commit the changes of table '%s' in '%s'!\n",
                name_.AsCharPtr(), database_->GetURI().AsString().AsCharPtr());
        return false;
    }
    // With resetModifiedState false, the caller keeps the change records even after they are
    // written.
    if (resetModifiedState && valueTable_.IsValid()) {
        valueTable_->ClearModifiedState();
    }
    return true;
}

// Writes only the deletions, with no transaction of its own, and clears the deleted-row records
// afterwards. Without a primary column the deletions are dropped from the records without touching
// the file.
bool Sqlite3Table::CommitDeletedRows() {
    if (!valueTable_.IsValid()) return true;
    if (HasPrimaryColumn() && !valueTable_->GetDeletedRowIndices().IsEmpty()) {
        if (!deleteCommand_->IsValid() && !CompileDeleteCommand()) return false;
        if (!ExecuteDeleteCommand()) return false;
    }
    // Reached only when the deletes ran or there was nothing to delete; a refused delete returns
    // false above and keeps the records.
    valueTable_->ClearDeletedRows();
    return true;
}

}  // namespace Db
