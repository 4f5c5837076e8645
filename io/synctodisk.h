// IO::SyncToDisk: flushes a file, or a folder's entries, to the disk, so that a rename that
// follows never publishes a file whose bytes are still only in the page cache.
#pragma once

#include "foundation/util/string.h"

namespace IO {

/// Local path (no URI, no assign); false when it cannot be opened or flushed.
bool SyncToDisk(const String& localPath, bool folder);

}  // namespace IO
