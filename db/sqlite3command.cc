#include "db/sqlite3command.h"

#include <sqlite3.h>

#include <cstring>

#include "db/sqlite3database.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"
#include "foundation/timing/performancetimer.h"

namespace Db {

namespace {

Sqlite3Database* SqliteDatabaseOf(const RefPtr<Database>& database) {
    return database && database->IsA(Sqlite3Database::RTTI) ? static_cast<Sqlite3Database*>(database.Get()) : nullptr;
}

}  // namespace

// The class record names Core::RefCounted as parent: Db::Command has no record of its own.
VANTRIS_IMPLEMENT_CLASS(Db::Sqlite3Command, "S3CD", Core::RefCounted);

Sqlite3Command::Sqlite3Command() : statement_(nullptr), directRows_(false) {}

Sqlite3Command::~Sqlite3Command() { Clear(); }

void Sqlite3Command::SetLastError() {
    sqlite3* handle = statement_ ? sqlite3_db_handle(statement_) : nullptr;
    if (!handle && database_ && database_->IsA(Sqlite3Database::RTTI)) {
        handle = static_cast<Sqlite3Database*>(database_.Get())->GetHandle();
    }
    lastError_ = handle ? sqlite3_errmsg(handle) : "database is not open";
    lastErrorCode_ = handle ? sqlite3_extended_errcode(handle) : 0;
}

bool Sqlite3Command::Compile(const RefPtr<Database>& database, const ::String& sql,
                             const RefPtr<ValueTable>& valueTable) {
    Clear();
    Command::Compile(database, sql, valueTable);
    lastError_ = "";
    lastErrorCode_ = 0;
    sqlite3* handle = nullptr;
    if (database && database->IsA(Sqlite3Database::RTTI)) {
        handle = static_cast<Sqlite3Database*>(database.Get())->GetHandle();
    }
    if (!handle) {
        lastError_ = "database is not open";
        return false;
    }
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, sql.AsCharPtr(), -1, &statement_, &tail) != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(handle);
        lastErrorCode_ = sqlite3_extended_errcode(handle);
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        if (Sqlite3Database* db = SqliteDatabaseOf(database_)) db->NoteFailedStatement(lastErrorCode_, lastError_);
        NoteRefusedRead();  // compiling reads the schema
        return false;
    }
    if (tail && *tail) {
        Error("Sqlite3Command::Compile(): Only one SQL statement allowed (cmd: %s)\n", sql.AsCharPtr());
    }
    if (!statement_ || !valueTable_) return true;

    const int numResultColumns = sqlite3_column_count(statement_);
    if (numResultColumns == 0) return true;
    if (valueTable_->GetNumColumns() == 0) {
        valueTable_->BeginAddColumns();
        for (int i = 0; i < numResultColumns; ++i) {
            const Attr::AttrId id(::String(sqlite3_column_name(statement_, i)));  // fatal for a non-attribute
            if (!valueTable_->HasColumn(id)) valueTable_->AddColumn(id, false);
        }
        valueTable_->EndAddColumns();
    }
    for (int i = 0; i < numResultColumns; ++i) {
        // A result column that a pre-built value table lacks is skipped.
        const ::String name(sqlite3_column_name(statement_, i));
        ResultColumn entry{-1, Attr::VoidType, true};
        if (const Attr::AttributeSpec* spec = Attr::AttributeSpec::FindByName(name)) {
            entry.column = valueTable_->FindColumnIndex(Attr::AttrId(spec));
            if (entry.column >= 0) entry.type = valueTable_->GetColumnValueType(entry.column);
        }
        for (const ResultColumn& earlier : columnMap_) {
            if (entry.column >= 0 && earlier.column == entry.column) entry.first = false;
        }
        columnMap_.Append(entry);
    }
    return true;
}

bool Sqlite3Command::Execute() {
    if (!statement_) {
        // Text without a statement (blank or a comment) runs nothing; no text cannot run.
        if (sqlCommand_.IsEmpty() || lastError_.Length() > 0) {
            if (lastError_.IsEmpty()) lastError_ = "no statement compiled";
            return false;
        }
        return true;
    }
    Sqlite3Database* db = SqliteDatabaseOf(database_);
    if (db && db->RefusesStatements()) {
        // A transaction given up after a refusal: nothing more of it may reach the file.
        lastError_ = "not run, the transaction was given up after a refusal: " + db->GetGiveUpText();
        lastErrorCode_ = db->GetGiveUpCode();
        return false;
    }
    if (valueTable_) {
        valueTable_->SetTrackModifications(false);
        directRows_ = PrepareRowReading();
    }
    PerformanceTimer busyTimer;
    bool busyWaiting = false;
    bool success = true;
    for (bool done = false; !done;) {
        const int rc = sqlite3_step(statement_);
        switch (rc & 0xFF) {  // extended codes carry the primary code in the low byte
            case SQLITE_ROW:
                if (valueTable_) ReadResultRow();
                break;
            case SQLITE_DONE:
                done = true;
                break;
            case SQLITE_BUSY:
                if (!busyWaiting) {
                    busyWaiting = true;
                    busyTimer.Reset();
                    busyTimer.Start();
                } else if (busyTimer.GetTime() > BusyGiveUpSeconds) {
                    lastError_.Format("database stayed busy (locked by another connection) for %.0f seconds",
                                      BusyGiveUpSeconds);
                    lastErrorCode_ = SQLITE_BUSY;
                    success = false;
                    done = true;
                    break;
                }
                Sleep(0.0001);
                break;
            case SQLITE_MISUSE:
                Error("Sqlite3Command::Execute(): sqlite3_step() returned SQLITE_MISUSE!");
            default:
                if ((rc & 0xFF) > SQLITE_OK && (rc & 0xFF) <= SQLITE_NOTADB) {
                    // SQL errors, I/O errors, a damaged file: the caller decides.
                    SetLastError();
                    success = false;
                    done = true;
                    break;
                }
                Error("Sqlite3Command::Execute(): unknown error code returned from sqlite3_step() (CAN'T HAPPEN!)");
        }
    }
    // Reset also after a failure, so that the statement lets go of its locks.
    sqlite3_reset(statement_);
    if (valueTable_) valueTable_->SetTrackModifications(true);
    if (!success && db) db->NoteFailedStatement(lastErrorCode_, lastError_);
    // A query returns rows and changes nothing; a failed write (or COMMIT) is the writer's.
    if (!success && sqlite3_stmt_readonly(statement_) && sqlite3_column_count(statement_) > 0) NoteRefusedRead();
    return success;
}

void Sqlite3Command::NoteRefusedRead() const {
    const Database::FileFailure kind = Sqlite3Database::FileFailureOf(lastErrorCode_);
    if (!database_ || kind == Database::FileFailure::Other || kind == Database::FileFailure::Refused) return;
    // A read of a write (a save) belongs to it: refused, the write fails whole and is
    // reported as refused, and what the game holds stays whole.
    if (database_->IsA(Sqlite3Database::RTTI) && static_cast<const Sqlite3Database*>(database_.Get())->IsWriting()) {
        return;
    }
    database_->NoteReadFailure(kind, lastError_);
}

namespace {

// Groups of the reading order: int, float and string columns are read in loops of their
// own, so a row costs no type dispatch per cell for them.
constexpr int32_t IntGroup = 0;
constexpr int32_t FloatGroup = 1;
constexpr int32_t StringGroup = 2;
constexpr int32_t OtherGroup = 3;

int32_t GroupOf(Attr::ValueType type) {
    switch (type) {
        case Attr::IntType: return IntGroup;
        case Attr::FloatType: return FloatGroup;
        case Attr::StringType: return StringGroup;
        default: return OtherGroup;
    }
}

void StoreInt(ValueTable* table, int32_t column, int32_t row, sqlite3_value* value) {
    const int32_t number = sqlite3_value_int(value);
    std::memcpy(table->GetValuePtr(column, row), &number, sizeof(number));
}

void StoreFloat(ValueTable* table, int32_t column, int32_t row, sqlite3_value* value) {
    const float number = float(sqlite3_value_double(value));
    std::memcpy(table->GetValuePtr(column, row), &number, sizeof(number));
}

void StoreString(ValueTable* table, int32_t column, int32_t row, sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = text ? sqlite3_value_bytes(value) : 0;
    // The text ends at its first zero byte, as a String's text does.
    const void* zero = size > 0 ? std::memchr(text, 0, size_t(size)) : nullptr;
    const int length = zero != nullptr ? int(static_cast<const char*>(zero) - text) : size;
    table->SetStringRange(column, row, text, length);
}

}  // namespace

bool Sqlite3Command::PrepareRowReading() {
    unmappedColumns_.Clear();
    readOrder_.Clear();
    const int32_t numColumns = valueTable_->GetNumColumns();
    Array<uint8_t> written(numColumns > 0 ? numColumns : 1, 16);
    for (int32_t c = 0; c < numColumns; ++c) written.Append(0);
    for (const ResultColumn& entry : columnMap_) {
        if (entry.column >= 0 && entry.column < numColumns) written[entry.column] = 1;
    }
    for (int32_t c = 0; c < numColumns; ++c) {
        if (!written[c]) unmappedColumns_.Append(c);
    }
    // Result order within each group: result columns that feed the same value-table
    // column have one type, so they keep their order among themselves.
    for (int32_t group = IntGroup; group <= OtherGroup; ++group) {
        groupStart_[group] = readOrder_.Size();
        for (int32_t i = 0; i < columnMap_.Size(); ++i) {
            if (columnMap_[i].column >= 0 && GroupOf(columnMap_[i].type) == group) readOrder_.Append(i);
        }
    }
    groupStart_[OtherGroup + 1] = readOrder_.Size();
    return columnMap_.Size() == sqlite3_column_count(statement_);
}

// A row starts with every column's default. Only the cells no value arrives for get
// it: the columns no result column feeds, and those whose value is NULL.
//
// Each cell costs one library call (sqlite3_column_value); every further read is of the
// value itself. Such a value may only be read on the connection's own thread, which is
// where a command always runs.
void Sqlite3Command::ReadResultRow() {
    ValueTable* table = valueTable_.Get();
    const int numValues = sqlite3_data_count(statement_);
    const ResultColumn* entries = columnMap_.begin();
    if (!directRows_ || numValues != columnMap_.Size()) {
        // A statement SQLite prepared again after a schema change may have another
        // shape than the map: the row gets every default first.
        const int32_t row = table->AddRow();
        const int count = numValues < columnMap_.Size() ? numValues : columnMap_.Size();
        for (int i = 0; i < count; ++i) {
            if (entries[i].column < 0) continue;
            sqlite3_value* value = sqlite3_column_value(statement_, i);
            if (sqlite3_value_type(value) != SQLITE_NULL) ReadValue(value, entries[i], row);
        }
        return;
    }
    const int32_t row = table->AddUnfilledRow();
    for (const int32_t column : unmappedColumns_) table->SetCellToDefault(column, row);
    const int32_t* order = readOrder_.begin();
    auto readGroup = [&](int32_t group, auto store) {
        for (int32_t k = groupStart_[group]; k < groupStart_[group + 1]; ++k) {
            const ResultColumn& entry = entries[order[k]];
            sqlite3_value* value = sqlite3_column_value(statement_, order[k]);
            if (sqlite3_value_type(value) == SQLITE_NULL) {
                // Only the first feed of a column sets the default; a later NULL keeps
                // the value an earlier one gave.
                if (entry.first) table->SetCellToDefault(entry.column, row);
            } else {
                store(value, entry);
            }
        }
    };
    readGroup(IntGroup, [&](sqlite3_value* value, const ResultColumn& entry) {
        StoreInt(table, entry.column, row, value);
    });
    readGroup(FloatGroup, [&](sqlite3_value* value, const ResultColumn& entry) {
        StoreFloat(table, entry.column, row, value);
    });
    readGroup(StringGroup, [&](sqlite3_value* value, const ResultColumn& entry) {
        StoreString(table, entry.column, row, value);
    });
    readGroup(OtherGroup, [&](sqlite3_value* value, const ResultColumn& entry) { ReadValue(value, entry, row); });
}

void Sqlite3Command::ReadValue(sqlite3_value* value, const ResultColumn& target, int32_t row) {
    ValueTable* table = valueTable_.Get();
    const int32_t column = target.column;
    switch (target.type) {
        case Attr::IntType: StoreInt(table, column, row, value); break;
        case Attr::FloatType: StoreFloat(table, column, row, value); break;
        case Attr::BoolType:
            table->SetBool(column, row, sqlite3_value_int(value) == 1);
            break;
        case Attr::Float4Type: {
            // 16 bytes give x, y, z, w; fewer give what they hold and w = 0.
            const void* data = sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (data) std::memcpy(values, data, size_t(size < 16 ? (size >= 12 ? 12 : size) : 16));
            table->SetFloat4(column, row, float4(values[0], values[1], values[2], values[3]));
            break;
        }
        case Attr::StringType: StoreString(table, column, row, value); break;
        case Attr::Matrix44Type: {
            const void* data = sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            matrix44 matrix;  // a short blob keeps the identity's remaining elements
            if (data) std::memcpy(matrix.data(), data, size_t(size < 64 ? size : 64));
            table->SetMatrix44(column, row, matrix);
            break;
        }
        case Attr::BlobType: {
            const void* data = sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            ::Blob blob;
            if (data && size > 0) blob.Set(data, size);
            table->SetBlob(column, row, blob);
            break;
        }
        case Attr::GuidType: {
            const void* data = sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            table->SetGuid(column, row, ::Guid(static_cast<const unsigned char*>(data), data ? size_t(size) : 0));
            break;
        }
        default:
            Error("Sqlite3Command::ReadResultRow(): invalid attribute type!");
    }
}

void Sqlite3Command::Clear() {
    if (statement_) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
    valueTable_ = nullptr;
    columnMap_.Clear();
    unmappedColumns_.Clear();
    readOrder_.Clear();
    directRows_ = false;
}

bool Sqlite3Command::IsValid() const { return statement_ && !sqlite3_expired(statement_); }

int32_t Sqlite3Command::GetParameterIndex(const Attr::AttrId& id) const { return GetParameterIndex(id.GetName()); }

int32_t Sqlite3Command::GetParameterIndex(const ::String& name) const {
    if (!statement_) return -1;
    ::String parameter(":");
    parameter.Append(name);
    return sqlite3_bind_parameter_index(statement_, parameter.AsCharPtr()) - 1;
}

// By-index binds: SQLite counts parameters from 1. Index -1 (no such parameter) gives
// SQLite's range code and binds nothing.
int32_t Sqlite3Command::BindInt(int32_t index, int32_t value) {
    return sqlite3_bind_int(statement_, index + 1, value);
}

int32_t Sqlite3Command::BindFloat(int32_t index, float value) {
    return sqlite3_bind_double(statement_, index + 1, double(value));
}

int32_t Sqlite3Command::BindBool(int32_t index, bool value) {
    return sqlite3_bind_int(statement_, index + 1, value ? 1 : 0);
}

int32_t Sqlite3Command::BindFloat4(int32_t index, const float4& value) {
    const float values[4] = {value.x(), value.y(), value.z(), value.w()};
    return sqlite3_bind_blob(statement_, index + 1, values, int(sizeof(values)), SQLITE_TRANSIENT);
}

int32_t Sqlite3Command::BindString(int32_t index, const ::String& value) {
    return sqlite3_bind_text(statement_, index + 1, value.AsCharPtr(), -1, SQLITE_TRANSIENT);
}

int32_t Sqlite3Command::BindMatrix44(int32_t index, const matrix44& value) {
    matrix44 copy(value);
    return sqlite3_bind_blob(statement_, index + 1, copy.data(), 16 * int(sizeof(float)), SQLITE_TRANSIENT);
}

int32_t Sqlite3Command::BindBlob(int32_t index, const ::Blob& value) {
    // An empty blob stores NULL, as an unbound parameter does; leaving the parameter alone
    // would repeat the blob bound before (bindings survive Execute).
    if (value.Size() <= 0) return sqlite3_bind_null(statement_, index + 1);
    return sqlite3_bind_blob(statement_, index + 1, value.GetPtr(), value.Size(), SQLITE_TRANSIENT);
}

int32_t Sqlite3Command::BindGuid(int32_t index, const ::Guid& value) {
    const unsigned char* bytes = nullptr;
    const size_t size = value.AsBinary(bytes);
    return sqlite3_bind_blob(statement_, index + 1, bytes, int(size), SQLITE_TRANSIENT);
}

// By attribute id and by name: the parameter ":" + name.
#define VANTRIS_SQLITE3_BIND_FORWARDS(Bind, ValueType)                                       \
    int32_t Sqlite3Command::Bind(const Attr::AttrId& id, ValueType value) {                  \
        return Bind(GetParameterIndex(id), value);                                          \
    }                                                                                         \
    int32_t Sqlite3Command::Bind(const ::String& name, ValueType value) {                     \
        return Bind(GetParameterIndex(name), value);                                        \
    }

VANTRIS_SQLITE3_BIND_FORWARDS(BindInt, int32_t)
VANTRIS_SQLITE3_BIND_FORWARDS(BindFloat, float)
VANTRIS_SQLITE3_BIND_FORWARDS(BindBool, bool)
VANTRIS_SQLITE3_BIND_FORWARDS(BindFloat4, const float4&)
VANTRIS_SQLITE3_BIND_FORWARDS(BindString, const ::String&)
VANTRIS_SQLITE3_BIND_FORWARDS(BindMatrix44, const matrix44&)
VANTRIS_SQLITE3_BIND_FORWARDS(BindBlob, const ::Blob&)
VANTRIS_SQLITE3_BIND_FORWARDS(BindGuid, const ::Guid&)

#undef VANTRIS_SQLITE3_BIND_FORWARDS

}  // namespace Db
