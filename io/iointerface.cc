/*
 * Builds and starts the IO thread behind IoInterface, and keeps the process-wide instance pointer,
 * which is cleared only by the instance it names.
 */
#include "io/iointerface.h"

#include "foundation/core/debug.h"
#include "foundation/messaging/blockinghandlerthread.h"
#include "io/iointerfacehandler.h"

VANTRIS_IMPLEMENT_CLASS(IO::IoInterface, "IIOF", Interface::InterfaceBase)

namespace IO {

std::atomic<IoInterface*> IoInterface::instance_{nullptr};

IoInterface::IoInterface() { instance_.store(this, std::memory_order_release); }

IoInterface::~IoInterface() {
    IoInterface* self = this;
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

bool IoInterface::Open() {
    RefPtr<Messaging::BlockingHandlerThread> thread = Messaging::BlockingHandlerThread::Create();
    thread->SetName("IoInterface Thread");
    thread->SetCoreId(2);
    // No wait time-out: the thread sleeps until a message or the stop request arrives.
    RefPtr<IoInterfaceHandler> handler = IoInterfaceHandler::Create();
    // The handler is attached before the thread starts, so its Open runs on the IO thread and
    // creates that thread's IO server.
    thread->AttachHandler(handler.Get());
    SetHandlerThread(thread.Get());
    // A failure is reported to the caller instead of stopping the program; messages sent
    // afterwards are not performed.
    if (!Interface::InterfaceBase::Open()) {
        Warning("IO::IoInterface::Open(): the IO thread '%s' could not be started; file operations sent to it "
                "are not done\n",
                thread->GetName().AsCharPtr());
        return false;
    }
    return true;
}

}  // namespace IO
