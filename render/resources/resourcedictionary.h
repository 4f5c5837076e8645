// A sorted table of names and 32-bit values read from a binary dictionary file: magic
// "CIDR" (0x52444943), version 1, entry count, then 128-byte entries (value, then a name
// of at most 123 characters ended by a zero byte).
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "io/uri.h"

namespace Resources {

class ResourceDictionary : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ResourceDictionary)

    void SetURI(const IO::URI& uri) { uri_ = uri; }
    const IO::URI& GetURI() const { return uri_; }
    /// Reads the file; every failure is a fatal error.
    bool Load();
    void Unload() { entries_.Clear(); }
    int32_t GetNumEntries() const { return entries_.Size(); }
    const SortedMap<String, uint32_t>& GetEntries() const { return entries_; }

private:
    IO::URI uri_;
    SortedMap<String, uint32_t> entries_;
};

}  // namespace Resources
