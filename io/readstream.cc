/*
 * Registers ReadStream's class and message id; construction and destruction are defaults.
 */
#include "io/readstream.h"

VANTRIS_IMPLEMENT_CLASS(IO::ReadStream, "rest", IO::IOMessage)
VANTRIS_IMPLEMENT_MSGID(IO::ReadStream)

namespace IO {

ReadStream::ReadStream() = default;

ReadStream::~ReadStream() = default;

}  // namespace IO
