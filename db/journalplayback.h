// Db::HoldsJournalPlayedBack: whether a database file is exactly another file with the
// rollback journal beside that file played back into it, worked out by reading the three
// files (nothing is opened with SQLite, nothing is written). A start of the game that was
// ended after SQLite had played a journal back into the player's world, before the world
// was set aside, is recognised so: its copy of the world as found is the way back.
#pragma once

#include "foundation/util/string.h"

namespace Db {

/// Local paths. True when `world` holds what SQLite makes of `copy` when it plays back the
/// hot journal `copy` + "-journal": the file cut or grown to the journal's first size, the
/// pages of its records with a valid checksum written back. False when the copy has no
/// such journal, or any file cannot be read.
bool HoldsJournalPlayedBack(const String& world, const String& copy);

}  // namespace Db
