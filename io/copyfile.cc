/*
 * Registers CopyFile under its class code and defines its message id.
 */
#include "io/copyfile.h"

VANTRIS_IMPLEMENT_CLASS(IO::CopyFile, "cofi", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(IO::CopyFile)

namespace IO {

CopyFile::CopyFile() : result_(false) {}

CopyFile::~CopyFile() = default;

}  // namespace IO
