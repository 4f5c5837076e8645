/*
 * Registers MountArchive's class and message id; it carries no fields.
 */
#include "io/mountarchive.h"

VANTRIS_IMPLEMENT_CLASS(IO::MountArchive, "mozi", IO::IOMessage)
VANTRIS_IMPLEMENT_MSGID(IO::MountArchive)
