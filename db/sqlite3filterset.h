// Db::Sqlite3FilterSet: renders a filter set's token tree as SQLite WHERE text (attribute
// names as quoted identifiers, one "?" per comparison) and binds the compared values to a
// compiled command in the same order.
#pragma once

#include "db/filterset.h"

namespace Db {

class Sqlite3FilterSet : public FilterSet {
    VANTRIS_DECLARE_CLASS(Sqlite3FilterSet)

    Sqlite3FilterSet() = default;
    ~Sqlite3FilterSet() override = default;

    ::String AsSqlWhere() const override;
    /// Binds the n values to the parameters firstParam to firstParam + n - 1.
    void BindValuesToCommand(const RefPtr<Command>& command, int32_t firstParam) const override;

private:
    static void RecurseBuildWhere(const Token& token, ::String& sql);
};

}  // namespace Db
