// The first server of an application's main thread: carries the company name, the
// application name and the root directory, and owns the console (Open creates and opens
// it, Trigger updates it once a frame, Close releases it). A per-thread singleton.
#pragma once

#include "foundation/console/console.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/string.h"

namespace Core {

class CoreServer : public RefCounted {
    VANTRIS_DECLARE_CLASS(CoreServer)
    VANTRIS_DECLARE_SINGLETON(CoreServer)

public:
    /// Defaults "Greywick GmbH", "Vantris3", "home:"; becomes this thread's core server.
    CoreServer();
    /// Closes the server when still open.
    ~CoreServer() override;

    void SetCompanyName(const String& name) { companyName_ = name; }
    const String& GetCompanyName() const { return companyName_; }
    void SetAppName(const String& name) { appName_ = name; }
    const String& GetAppName() const { return appName_; }
    /// Value of the "root" assign.
    void SetRootDirectory(const String& directory) { rootDirectory_ = directory; }
    const String& GetRootDirectory() const { return rootDirectory_; }

    /// Creates and opens the console.
    void Open();
    /// Releases the console (destroyed with its last reference).
    void Close();
    bool IsOpen() const { return isOpen_; }
    /// Once a frame while open: updates the console.
    void Trigger();

private:
    RefPtr<IO::Console> console_;
    String companyName_;
    String appName_;
    String rootDirectory_;
    bool isOpen_;
};

}  // namespace Core
