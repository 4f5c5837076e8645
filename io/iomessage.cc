/*
 * Starts each IO message's result as false until the IO thread reports success.
 */
#include "io/iomessage.h"

VANTRIS_IMPLEMENT_CLASS(IO::IOMessage, "iomg", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(IO::IOMessage)

namespace IO {

IOMessage::IOMessage() : result_(false) {}

IOMessage::~IOMessage() = default;

}  // namespace IO
