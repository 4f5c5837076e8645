/*
 * Registers Db::Relation, with Core::RefCounted as its parent, and zeroes both integers.
 */
#include "db/relation.h"

#include "db/table.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Relation, "RLTN", Core::RefCounted);

Relation::Relation() : firstValue(0), secondValue(0) {}

Relation::~Relation() = default;

}  // namespace Db
