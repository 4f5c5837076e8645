// IO::CreateDirectory: asks the IO thread to create the folder of the URI with every
// missing parent; the result tells whether it exists afterwards.
#pragma once

#include "io/iomessage.h"

namespace IO {

class CreateDirectory : public IOMessage {
    VANTRIS_DECLARE_CLASS(CreateDirectory)
    VANTRIS_DECLARE_MSGID
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::CreateDirectory);
