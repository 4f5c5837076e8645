// IO::SyncToDisk: flushes a file, or a folder's entries, to the disk, so that a rename that
// follows never publishes a file whose bytes are still only in the page cache.
#pragma once

#include <functional>

#include "foundation/util/string.h"

namespace IO {

/// Local path (no URI, no assign); false when it cannot be opened or flushed, errno then
/// telling why.
bool SyncToDisk(const String& localPath, bool folder);

/// For tests: a sync of a file for which `refuse(path)` gives a system error (EIO, say)
/// fails with it, as on a disk that reports that error; 0 lets it through, as does null.
void RefuseSyncs(std::function<int(const String& path)> refuse);

}  // namespace IO
