// Db::ValueTable: the row buffer of the database layer, an attribute table that travels
// between the game and the database: query results arrive in one, commits write the
// changes recorded in one. It adds nothing to Attr::AttributeTable but its identity.
#pragma once

#include "db/attr/attributetable.h"

namespace Db {

class ValueTable : public Attr::AttributeTable {
    VANTRIS_DECLARE_CLASS(ValueTable)

    ValueTable() = default;
    ~ValueTable() override = default;
};

}  // namespace Db

VANTRIS_REGISTER_CLASS(Db::ValueTable);
