// SoundList: the file "export:soundlist_out", which gives the decoded PCM size in bytes
// of each long track (music and ambient), one "name size" line each, ended by "\n". The
// sound server reads it when it opens, so static buffers get exactly the track's size;
// the sound-list tool writes it from the tracks it measures.
#pragma once

#include <cstdint>

#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "io/uri.h"

namespace Audio {

class SoundList {
public:
    static constexpr const char* kUri = "export:soundlist_out";

    /// A track to measure: its list name (no folder, no ".ogg") and its sound path.
    struct Track {
        String name;
        String path;
    };

    /// Fills `list` (key: name + ".ogg") through the thread's IO server, so the file may
    /// come from an archive. Lines of exactly two tokens whose second holds only
    /// " \t-+0123456789" are taken, the first line for a name wins; others are skipped.
    /// A file that does not open prints "Can't open: %s" and leaves the list empty.
    static void Read(const IO::URI& uri, SortedMap<String, int32_t>& list);
    /// Decodes the whole track at `path` (assigns resolved); the bytes of PCM it gives, or
    /// -1 when it does not open.
    static int32_t Measure(const String& path);
    /// Measures each track and writes one line per track that opened, in name order.
    /// Tracks that do not open print "Can't open: %s" and are left out; nothing is
    /// written when none opened. False when the file could not be written.
    static bool Write(const IO::URI& uri, const Array<Track>& tracks);
};

}  // namespace Audio
