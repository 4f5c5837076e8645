/*
 * Registers DeleteFile under its class code and defines its message id.
 */
#include "io/deletefile.h"

VANTRIS_IMPLEMENT_CLASS(IO::DeleteFile, "defi", IO::IOMessage)
VANTRIS_IMPLEMENT_MSGID(IO::DeleteFile)
