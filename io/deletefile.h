// IO::DeleteFile: asks the IO thread to delete the file of the URI; the result tells
// whether it was deleted.
#pragma once

#include "io/iomessage.h"

namespace IO {

class DeleteFile : public IOMessage {
    VANTRIS_DECLARE_CLASS(DeleteFile)
    VANTRIS_DECLARE_MSGID
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::DeleteFile);
