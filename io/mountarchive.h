// IO::MountArchive: asks the IO thread to mount the zip archive standing for the
// URI's folder ("<path>.zip"); the result tells whether it was mounted.
#pragma once

#include "io/iomessage.h"

namespace IO {

class MountArchive : public IOMessage {
    VANTRIS_DECLARE_CLASS(MountArchive)
    VANTRIS_DECLARE_MSGID
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::MountArchive);
