// IO::ArchiveBase: the archive-format-independent part of a mounted archive: its URI as
// given to the mount and its open flag. IO::ZipArchive builds the zip format on it and
// IO::Archive is the class the archive file system instantiates.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/uri.h"

namespace IO {

class ArchiveBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ArchiveBase)

    ArchiveBase();
    ~ArchiveBase() override;

    /// Stores the URI and sets the open flag.
    bool Setup(const URI& uri);
    /// Clears the open flag.
    void Close();
    bool IsOpen() const { return isOpen_; }
    const URI& GetURI() const { return uri_; }

    // Format-independent forms; the archive classes above redefine them.
    Array<String> ListFiles(const String& dirPathInArchive, const String& pattern) const;
    Array<String> ListDirectories(const String& dirPathInArchive, const String& pattern) const;
    URI ToArchiveURI(const URI& uri) const { return uri; }
    String ToArchivePath(const String& path) const { return path; }

protected:
    bool isOpen_;
    URI uri_;
};

}  // namespace IO
