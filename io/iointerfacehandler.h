// IO::IoInterfaceHandler: the handler on the IO thread. Opening it creates the IO
// thread's own IO server (sharing assigns, schemes and mounted archives with the other
// threads); it performs each IO message with that server and stores the outcome in the
// message before the thread marks it handled.
#pragma once

#include "foundation/interface/interfacehandlerbase.h"
#include "io/ioserver.h"

namespace IO {

class CopyFile;
class ReadStream;
class WriteStream;

class IoInterfaceHandler : public Interface::InterfaceHandlerBase {
    VANTRIS_DECLARE_CLASS(IoInterfaceHandler)

    IoInterfaceHandler();
    ~IoInterfaceHandler() override;

    /// The base open, then the IO thread's IO server.
    void Open() override;
    /// Releases the IO server, then the base close.
    void Close() override;
    /// Performs IO messages (true); any other message is left alone (false).
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override;

private:
    /// Reads the whole file into the message's stream; false on any failure, a short
    /// read included.
    bool DoReadStream(ReadStream* msg);
    /// Writes the whole stream to the file; false on any failure, a short write included.
    bool DoWriteStream(WriteStream* msg);

    RefPtr<IoServer> ioServer_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::IoInterfaceHandler);
