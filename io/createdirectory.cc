/*
 * Registers CreateDirectory under its class code and defines its message id.
 */
#include "io/createdirectory.h"

VANTRIS_IMPLEMENT_CLASS(IO::CreateDirectory, "crdi", IO::IOMessage)
VANTRIS_IMPLEMENT_MSGID(IO::CreateDirectory)
