/*
 * Registers Db::ValueTable with the class system as a subclass of Attr::AttributeTable, under its
 * four-character class code.
 */
#include "db/valuetable.h"

VANTRIS_IMPLEMENT_CLASS(Db::ValueTable, "VALT", Attr::AttributeTable);
