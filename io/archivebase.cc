/*
 * Base archive behavior: Setup records the URI and marks the archive open without touching any
 * file, and Close only clears the flag. Both listing methods return empty arrays.
 */
#include "io/archivebase.h"

VANTRIS_IMPLEMENT_CLASS(IO::ArchiveBase, "ARCB", Core::RefCounted);

namespace IO {

ArchiveBase::ArchiveBase() : isOpen_(false) {}

ArchiveBase::~ArchiveBase() = default;

bool ArchiveBase::Setup(const URI& uri) {
    uri_ = uri;
    isOpen_ = true;
    return true;
}

void ArchiveBase::Close() { isOpen_ = false; }

Array<String> ArchiveBase::ListFiles(const String&, const String&) const { return Array<String>(); }

Array<String> ArchiveBase::ListDirectories(const String&, const String&) const { return Array<String>(); }

}  // namespace IO
