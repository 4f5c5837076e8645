// IO::DeleteDirectory: asks the IO thread to remove the (empty) folder of the URI;
// the result tells whether it was removed.
#pragma once

#include "io/iomessage.h"

namespace IO {

class DeleteDirectory : public IOMessage {
    VANTRIS_DECLARE_CLASS(DeleteDirectory)
    VANTRIS_DECLARE_MSGID
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::DeleteDirectory);
