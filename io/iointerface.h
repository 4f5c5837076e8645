// IO::IoInterface: the sender side of the IO thread ("IoInterface Thread"). Any thread
// sends IO messages (IO::ReadStream, IO::CopyFile, ...) through the process-wide instance
// and goes on at once; the IO thread performs them with its own IO server and marks each
// one handled. The application opens it after the main thread's IO server exists.
#pragma once

#include <atomic>

#include "foundation/interface/interfacebase.h"

namespace IO {

class IoInterface : public Interface::InterfaceBase {
    VANTRIS_DECLARE_CLASS(IoInterface)

    /// Publishes the process-wide instance.
    IoInterface();
    /// Clears the instance.
    ~IoInterface() override;

    static IoInterface* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

    /// Starts the IO thread with one IO::IoInterfaceHandler; returns once the handler is
    /// open (the thread's IO server exists). False, with a message, when the thread could
    /// not be started: the interface stays closed and takes no message.
    bool Open() override;

private:
    static std::atomic<IoInterface*> instance_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::IoInterface);
