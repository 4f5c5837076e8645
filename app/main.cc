// Entry point. Until the application object exists the program sets itself up, opens the
// core server (and with it the console), reports each stage and ends in order.
// Command-line arguments are not interpreted yet; any argument is accepted and ignored.
#include "foundation/core/coreserver.h"
#include "foundation/core/debug.h"

int main(int /*argc*/, char** /*argv*/) {
    // Normally done already by the first allocation of static initialisation.
    SystemSetup();
    Print("Vantris3: process set up\n");

    RefPtr<Core::CoreServer> coreServer = Core::CoreServer::Create();
    coreServer->Open();
    Print("Vantris3: core server open (%s, %s, root %s)\n", coreServer->GetCompanyName().AsCharPtr(),
          coreServer->GetAppName().AsCharPtr(), coreServer->GetRootDirectory().AsCharPtr());
    coreServer->Trigger();

    Print("Vantris3: closing core server\n");
    coreServer->Close();
    coreServer = nullptr;
    Print("Vantris3: core server closed, exiting\n");
    SystemExit(0);
}
