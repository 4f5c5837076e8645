/*
 * InterfaceBase takes the application's names from the core server when it opens, and gives the
 * company and application names to each handler before the port receives it.
 */
#include "foundation/interface/interfacebase.h"

#include "foundation/core/coreserver.h"
#include "foundation/interface/interfacehandlerbase.h"

VANTRIS_IMPLEMENT_CLASS(Interface::InterfaceBase, "INBS", Messaging::AsyncPort)

namespace Interface {

InterfaceBase::InterfaceBase() : rootDirectory_("home:") {}

InterfaceBase::~InterfaceBase() = default;

bool InterfaceBase::Open() {
    Core::CoreServer* coreServer = Core::CoreServer::Instance();
    // Without a core server (code running without an application) the names stay as set.
    if (coreServer != nullptr) {
        // Each copy is skipped when the member and the server's string are the same object.
        if (&companyName_ != &coreServer->GetCompanyName()) companyName_ = coreServer->GetCompanyName();
        if (&appName_ != &coreServer->GetAppName()) appName_ = coreServer->GetAppName();
        if (&rootDirectory_ != &coreServer->GetRootDirectory()) rootDirectory_ = coreServer->GetRootDirectory();
    }
    return Messaging::AsyncPort::Open();
}

void InterfaceBase::AttachHandler(const RefPtr<Messaging::Handler>& handler) {
    VANTRIS_ASSERT(handler->IsA(InterfaceHandlerBase::RTTI));
    // The static cast relies on the assertion above. The names are set before the base call, so
    // the handler already has them on its thread.
    InterfaceHandlerBase* interfaceHandler = static_cast<InterfaceHandlerBase*>(handler.Get());
    interfaceHandler->SetCompanyName(companyName_);
    interfaceHandler->SetAppName(appName_);
    Messaging::AsyncPort::AttachHandler(handler);
}

}  // namespace Interface
