/*
 * Registers DeleteDirectory under its class code and defines its message id.
 */
#include "io/deletedirectory.h"

VANTRIS_IMPLEMENT_CLASS(IO::DeleteDirectory, "dedi", IO::IOMessage)
VANTRIS_IMPLEMENT_MSGID(IO::DeleteDirectory)
