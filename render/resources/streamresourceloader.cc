/*
 * Loads a resource from the file named by its resource id. In synchronous mode OnLoadRequested
 * opens the file through the IO server and calls SetupResourceFromStream at once. In async mode it
 * posts a read message carrying a memory stream to the IO interface and goes Pending. Each later
 * OnPending then checks whether the message has been handled and sets the resource up from the
 * filled stream. Cancelling or finishing drops the message.
 */
#include "render/resources/streamresourceloader.h"

#include "foundation/core/debug.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "io/memorystream.h"

VANTRIS_IMPLEMENT_CLASS(Resources::StreamResourceLoader, "SRLD", Resources::ResourceLoader)

namespace Resources {

bool StreamResourceLoader::CanLoadAsync() const { return true; }

void StreamResourceLoader::PostReadRequest(const String& location) {
    readStreamMsg_ = IO::ReadStream::Create();
    readStreamMsg_->SetURI(IO::URI(location));
    readStreamMsg_->SetStream(IO::MemoryStream::Create());
    IO::IoInterface::Instance()->Send(readStreamMsg_.Get());
    // The message is kept so OnPending, WaitForPending and OnLoadCancelled can find the
    // outstanding read.
    state_ = Resource::Pending;
}

bool StreamResourceLoader::OnLoadRequested() {
    // The resource id serves as the file location in both modes.
    if (resource_->IsAsyncEnabled()) {
        PostReadRequest(resource_->GetResourceId());
        return true;
    }
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI(resource_->GetResourceId()));
    const bool ok = SetupResourceFromStream(stream);
    state_ = ok ? Resource::Loaded : Resource::Failed;
    return ok;
}

void StreamResourceLoader::OnLoadCancelled() {
    if (readStreamMsg_) {
        IO::IoInterface::Instance()->Cancel(readStreamMsg_.Get());
        readStreamMsg_ = nullptr;
    }
    ResourceLoader::OnLoadCancelled();
}

bool StreamResourceLoader::OnPending() {
    // Nothing posted, or the IO thread not done yet: the state stays as it is and false is
    // reported.
    if (!readStreamMsg_ || !readStreamMsg_->Handled()) return false;
    bool ok = false;
    // A failed read skips the setup, so the state ends Failed.
    if (readStreamMsg_->GetResult()) ok = SetupResourceFromStream(readStreamMsg_->GetStream());
    state_ = ok ? Resource::Loaded : Resource::Failed;
    readStreamMsg_ = nullptr;
    return ok;
}

void StreamResourceLoader::WaitForPending() {
    // Nothing to wait for when no read is outstanding or the IO interface no longer exists.
    if (readStreamMsg_ && IO::IoInterface::HasInstance()) IO::IoInterface::Instance()->Wait(readStreamMsg_.Get());
}

bool StreamResourceLoader::SetupResourceFromStream(const RefPtr<IO::Stream>&) {
    Error("Pure virtual method called: StreamResourceLoader::SetupResourceFromStream()!");
}

}  // namespace Resources
