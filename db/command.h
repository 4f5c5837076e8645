// Db::Command: one compiled SQL statement of one database. Binds parameter values by
// attribute, parameter name or index, and reads every result row into a value table whose
// columns are the attributes named by the result columns. Made by the database factory;
// Db::Sqlite3Command is the implementation.
#pragma once

#include <cstdint>

#include "db/attr/attrid.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/blob.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Db {

class Database;
class ValueTable;

class Command : public Core::RefCounted {
public:
    Command();
    ~Command() override;

    /// Stores database, SQL text and value table (may be null); subclasses compile.
    virtual bool Compile(const RefPtr<Database>& database, const ::String& sql,
                         const RefPtr<ValueTable>& valueTable = nullptr);
    /// Runs the statement to its end; result rows go to the value table.
    virtual bool Execute() = 0;
    /// Drops the compiled statement, the value table and the column map.
    virtual void Clear() = 0;
    /// Compiled and not expired by a schema change.
    virtual bool IsValid() const = 0;

    /// 0-based index of the parameter ":" + name, -1 when the statement has none.
    virtual int32_t GetParameterIndex(const Attr::AttrId& id) const = 0;
    virtual int32_t GetParameterIndex(const ::String& name) const = 0;

    // Bind families: by attribute id, by parameter name, by 0-based index. Each returns the
    // library's result code; a parameter the statement lacks binds nothing.
    virtual int32_t BindInt(const Attr::AttrId& id, int32_t value) = 0;
    virtual int32_t BindInt(const ::String& name, int32_t value) = 0;
    virtual int32_t BindInt(int32_t index, int32_t value) = 0;
    virtual int32_t BindFloat(const Attr::AttrId& id, float value) = 0;
    virtual int32_t BindFloat(const ::String& name, float value) = 0;
    virtual int32_t BindFloat(int32_t index, float value) = 0;
    virtual int32_t BindBool(const Attr::AttrId& id, bool value) = 0;
    virtual int32_t BindBool(const ::String& name, bool value) = 0;
    virtual int32_t BindBool(int32_t index, bool value) = 0;
    virtual int32_t BindFloat4(const Attr::AttrId& id, const float4& value) = 0;
    virtual int32_t BindFloat4(const ::String& name, const float4& value) = 0;
    virtual int32_t BindFloat4(int32_t index, const float4& value) = 0;
    virtual int32_t BindString(const Attr::AttrId& id, const ::String& value) = 0;
    virtual int32_t BindString(const ::String& name, const ::String& value) = 0;
    virtual int32_t BindString(int32_t index, const ::String& value) = 0;
    virtual int32_t BindMatrix44(const Attr::AttrId& id, const matrix44& value) = 0;
    virtual int32_t BindMatrix44(const ::String& name, const matrix44& value) = 0;
    virtual int32_t BindMatrix44(int32_t index, const matrix44& value) = 0;
    virtual int32_t BindBlob(const Attr::AttrId& id, const ::Blob& value) = 0;
    virtual int32_t BindBlob(const ::String& name, const ::Blob& value) = 0;
    virtual int32_t BindBlob(int32_t index, const ::Blob& value) = 0;
    virtual int32_t BindGuid(const Attr::AttrId& id, const ::Guid& value) = 0;
    virtual int32_t BindGuid(const ::String& name, const ::Guid& value) = 0;
    virtual int32_t BindGuid(int32_t index, const ::Guid& value) = 0;

    /// Compile, and Execute only when that succeeded.
    bool CompileAndExecute(const RefPtr<Database>& database, const ::String& sql,
                           const RefPtr<ValueTable>& valueTable = nullptr);

    const ::String& GetSqlCommand() const { return sqlCommand_; }
    const ::String& GetLastError() const { return lastError_; }
    /// The library's (extended) result code of the last failed compile or step; 0 when
    /// the last failure had no code of the library (no statement, busy for too long).
    int32_t GetLastErrorCode() const { return lastErrorCode_; }
    const RefPtr<Database>& GetDatabase() const { return database_; }
    const RefPtr<ValueTable>& GetValueTable() const { return valueTable_; }

protected:
    /// Copies the connection's current error message into the last error text.
    virtual void SetLastError() = 0;

    ::String sqlCommand_;
    ::String lastError_;
    int32_t lastErrorCode_ = 0;
    RefPtr<Database> database_;
    RefPtr<ValueTable> valueTable_;
};

}  // namespace Db
