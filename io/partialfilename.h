// IO::PartialFileName: the one form of the names under which the game writes a file before
// it renames it into place: ".<name>.vantris-partial-<pid>-<n>" in the same folder. The
// engine's word in it sets these names apart from any a player gives a file (a dated copy
// "world.db4.2024-05.copy" looks like "<pid>-<n>" too), so that the clean-up of writes that
// a killed process left behind removes the game's files and never the player's.
#pragma once

#include <string>

#include "foundation/util/string.h"

namespace IO {

/// The temporary name for writing the file `name` (a name, no folder) in process `pid`,
/// the `counter`-th such write there.
std::string PartialFileName(const std::string& name, long pid, unsigned long counter);

/// The temporary path for writing the file at `path` (a local path or a URI text; the file
/// name follows its last '/'): in the same folder, and a new one at each call in this process.
String PartialPathFor(const String& path);

/// What a name of exactly that form tells.
struct PartialFileOrigin {
    std::string target;  // the name of the file that was written
    long pid = 0;        // the process that wrote it
};
/// Whether `fileName` (no folder) is exactly a name PartialFileName makes; sets `origin` then.
bool ParsePartialFileName(const std::string& fileName, PartialFileOrigin& origin);

}  // namespace IO
