// Loader of every file-based resource: reads the file at once through the IO server, or
// posts the read to the IO thread and completes the resource on a later poll. Subclasses
// fill the resource in SetupResourceFromStream.
#pragma once

#include "io/readstream.h"
#include "io/stream.h"
#include "render/resources/resourceloader.h"

namespace Resources {

class StreamResourceLoader : public ResourceLoader {
    VANTRIS_DECLARE_CLASS(StreamResourceLoader)

    bool CanLoadAsync() const override;
    bool OnLoadRequested() override;
    void OnLoadCancelled() override;
    bool OnPending() override;
    /// Waits for the IO thread to finish the posted read.
    void WaitForPending() override;
    /// Fills the resource from a closed stream (file or memory); subclasses override it.
    virtual bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream);

protected:
    /// Starts the read of `location` on the IO thread and goes Pending.
    void PostReadRequest(const String& location);

    RefPtr<IO::ReadStream> readStreamMsg_;
};

}  // namespace Resources
