// Db::Relation: a record of two tables with one integer each, made by the database
// factory on request. Nothing in the system reads it yet.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"

namespace Db {

class Table;

class Relation : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Relation)

    Relation();
    ~Relation() override;

    RefPtr<Table> firstTable;
    int32_t firstValue;
    RefPtr<Table> secondTable;
    int32_t secondValue;
};

}  // namespace Db

VANTRIS_REGISTER_CLASS(Db::Relation);
