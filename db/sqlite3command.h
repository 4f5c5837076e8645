// Db::Sqlite3Command: a command over one SQLite prepared statement. Result columns are
// matched to value-table columns once at Compile, so reading a row costs no name lookups;
// bound texts and blobs are copied by SQLite at once.
#pragma once

#include <cstdint>

#include "db/attr/valuetype.h"
#include "db/command.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace Db {

class Sqlite3Command : public Command {
    VANTRIS_DECLARE_CLASS(Sqlite3Command)

    /// How long Execute waits for a database another connection keeps busy.
    static constexpr double BusyGiveUpSeconds = 5.0;

    Sqlite3Command();
    /// Finalises the statement.
    ~Sqlite3Command() override;

    /// False (with the reason in the last error text) when SQLite refuses the text; a text
    /// holding more than one statement is fatal. A schema the file refused to read is
    /// noted on the database (Database::NoteReadFailure).
    bool Compile(const RefPtr<Database>& database, const ::String& sql,
                 const RefPtr<ValueTable>& valueTable = nullptr) override;
    /// Steps to the end, appending result rows to the value table without recording them.
    /// False on an SQL or I/O error, or when the database stayed busy for
    /// BusyGiveUpSeconds. A query whose read the file refused is noted on the database.
    bool Execute() override;
    void Clear() override;
    bool IsValid() const override;

    int32_t GetParameterIndex(const Attr::AttrId& id) const override;
    int32_t GetParameterIndex(const ::String& name) const override;

    int32_t BindInt(const Attr::AttrId& id, int32_t value) override;
    int32_t BindInt(const ::String& name, int32_t value) override;
    int32_t BindInt(int32_t index, int32_t value) override;
    int32_t BindFloat(const Attr::AttrId& id, float value) override;
    int32_t BindFloat(const ::String& name, float value) override;
    int32_t BindFloat(int32_t index, float value) override;
    int32_t BindBool(const Attr::AttrId& id, bool value) override;
    int32_t BindBool(const ::String& name, bool value) override;
    int32_t BindBool(int32_t index, bool value) override;
    int32_t BindFloat4(const Attr::AttrId& id, const float4& value) override;
    int32_t BindFloat4(const ::String& name, const float4& value) override;
    int32_t BindFloat4(int32_t index, const float4& value) override;
    int32_t BindString(const Attr::AttrId& id, const ::String& value) override;
    int32_t BindString(const ::String& name, const ::String& value) override;
    int32_t BindString(int32_t index, const ::String& value) override;
    int32_t BindMatrix44(const Attr::AttrId& id, const matrix44& value) override;
    int32_t BindMatrix44(const ::String& name, const matrix44& value) override;
    int32_t BindMatrix44(int32_t index, const matrix44& value) override;
    int32_t BindBlob(const Attr::AttrId& id, const ::Blob& value) override;
    int32_t BindBlob(const ::String& name, const ::Blob& value) override;
    int32_t BindBlob(int32_t index, const ::Blob& value) override;
    int32_t BindGuid(const Attr::AttrId& id, const ::Guid& value) override;
    int32_t BindGuid(const ::String& name, const ::Guid& value) override;
    int32_t BindGuid(int32_t index, const ::Guid& value) override;

protected:
    void SetLastError() override;

private:
    /// Where one result column goes.
    struct ResultColumn {
        /// The value-table column that receives it (-1: none).
        int32_t column;
        Attr::ValueType type;
        /// Whether no earlier result column feeds the same value-table column: a NULL here
        /// gives the default, while a NULL after an earlier one leaves that one's value.
        bool first;
    };

    /// After a failed compile or query: a read the file refused (a disk error, a damaged
    /// page, a journal that cannot be played back, another holder) is noted on the
    /// database, whose owner decides what the game can still do; a statement fault (bad
    /// SQL, a constraint) is not.
    void NoteRefusedRead() const;
    void ReadResultRow();
    /// Reads the result value into a cell, by the column's value type.
    void ReadValue(sqlite3_value* value, const ResultColumn& target, int32_t row);
    /// Fills the reading order and the default-only columns for the current value-table
    /// columns; false when the statement's columns and the map differ in number (rows
    /// are then read with every default first).
    bool PrepareRowReading();

    sqlite3_stmt* statement_;
    /// One entry per result column, in result order.
    Array<ResultColumn> columnMap_;
    /// The value-table columns that get their defaults in every row read.
    Array<int32_t> unmappedColumns_;
    /// Result columns with a value-table column, grouped by value type (int, float,
    /// string, the rest); group g is readOrder_[groupStart_[g] .. groupStart_[g + 1]).
    Array<int32_t> readOrder_;
    int32_t groupStart_[5] = {0, 0, 0, 0, 0};
    bool directRows_;
};

}  // namespace Db

VANTRIS_REGISTER_CLASS(Db::Sqlite3Command);
