// Db::ReadJournalPlayback: whether a database file is exactly another file with the
// rollback journal beside that file played back into it, worked out by reading the three
// files (nothing is opened with SQLite, nothing is written). A start of the game that was
// ended after SQLite had played a journal back into the player's world, before the world
// was set aside, is recognised so: its copy of the world as found is the way back.
// Memory stays within a few pages whatever the files hold or claim.
#pragma once

#include "foundation/util/string.h"

namespace Db {

/// What the journal beside a kept copy tells about a world.
struct JournalPlayback {
    /// The world holds what SQLite makes of the copy when it plays the journal back.
    bool holds = false;
    /// Why the journal, the copy or the world could not be read back (a folder or a pipe
    /// in the way, a refused read, a header SQLite would not play back); empty when they
    /// could, or when the copy has no journal.
    String unusable;
};

/// Local paths. Whether `world` holds what SQLite makes of `copy` when it plays back the
/// hot journal `copy` + "-journal": the file cut or grown to the journal's first size, the
/// pages of its records with a valid checksum written back. Only regular files (or links
/// to them) are opened, never waiting on a pipe; a journal that cannot be used is told in
/// `unusable`, never fatal.
JournalPlayback ReadJournalPlayback(const String& world, const String& copy);

}  // namespace Db
