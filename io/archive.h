// IO::Archive: the archive class that the archive file system creates for every mount;
// today a zip archive with nothing added.
#pragma once

#include "io/ziparchive.h"

namespace IO {

class Archive : public ZipArchive {
    VANTRIS_DECLARE_CLASS(Archive)
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::Archive);
