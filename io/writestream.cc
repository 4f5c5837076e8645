/*
 * Registers IO::WriteStream as an IO message class with its message id; construction and
 * destruction are the defaults.
 */
#include "io/writestream.h"

VANTRIS_IMPLEMENT_CLASS(IO::WriteStream, "wrst", IO::IOMessage)
VANTRIS_IMPLEMENT_MSGID(IO::WriteStream)

namespace IO {

WriteStream::WriteStream() = default;

WriteStream::~WriteStream() = default;

}  // namespace IO
