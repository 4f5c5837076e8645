/*
 * Compile here only records the database, SQL text and value table and reports success;
 * CompileAndExecute chains it to the subclass's Execute.
 */
#include "db/command.h"

#include "db/database.h"
#include "db/valuetable.h"

namespace Db {

Command::Command() = default;

Command::~Command() = default;

bool Command::Compile(const RefPtr<Database>& database, const ::String& sql, const RefPtr<ValueTable>& valueTable) {
    database_ = database;
    sqlCommand_ = sql;
    valueTable_ = valueTable;
    return true;
}

bool Command::CompileAndExecute(const RefPtr<Database>& database, const ::String& sql,
                                const RefPtr<ValueTable>& valueTable) {
    // A failed compile returns false without running Execute.
    if (!Compile(database, sql, valueTable)) return false;
    return Execute();
}

}  // namespace Db
