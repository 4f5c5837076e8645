/*
 * The server holds the names and the root directory and owns the console. Open creates the
 * console, which becomes the current console, and opens it. Close drops the reference.
 */
#include "foundation/core/coreserver.h"

VANTRIS_IMPLEMENT_CLASS(Core::CoreServer, "CORS", Core::RefCounted);
VANTRIS_IMPLEMENT_SINGLETON(Core::CoreServer)

namespace Core {

CoreServer::CoreServer()
    : companyName_("Greywick GmbH"), appName_("Vantris3"), rootDirectory_("home:"), isOpen_(false) {
    VANTRIS_CONSTRUCT_SINGLETON
}

CoreServer::~CoreServer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void CoreServer::Open() {
    isOpen_ = true;
    console_ = IO::Console::Create();
    console_->Open();
}

void CoreServer::Close() {
    console_ = nullptr;
    isOpen_ = false;
}

void CoreServer::Trigger() {
    // console_ is null before Open and after Close, so the IsValid check is needed here.
    if (console_.IsValid()) console_->Update();
}

}  // namespace Core
