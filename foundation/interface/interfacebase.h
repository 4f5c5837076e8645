// InterfaceBase: the process-wide front of a service thread. An asynchronous port that
// also carries the application's company name, application name and root directory,
// copied from the main thread's core server when it opens, and hands the two names on to
// handlers attached through it. The IO and sound interfaces derive from it.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/messaging/asyncport.h"
#include "foundation/util/string.h"

namespace Interface {

class InterfaceBase : public Messaging::AsyncPort {
    VANTRIS_DECLARE_CLASS(InterfaceBase)

    /// Closed, with "home:" as root directory and empty names.
    InterfaceBase();
    ~InterfaceBase() override;

    /// Copies the names from the calling thread's core server (when it has one), then
    /// opens the port; false when its thread could not be started.
    /// Subclasses create, name and equip the handler thread first, then call this.
    bool Open() override;
    /// The handler must be an InterfaceHandlerBase: it receives the company and
    /// application names, then goes to the thread.
    void AttachHandler(const RefPtr<Messaging::Handler>& handler) override;

    void SetRootDirectory(const String& directory) { rootDirectory_ = directory; }
    const String& GetRootDirectory() const { return rootDirectory_; }
    void SetCompanyName(const String& name) { companyName_ = name; }
    const String& GetCompanyName() const { return companyName_; }
    void SetAppName(const String& name) { appName_ = name; }
    const String& GetAppName() const { return appName_; }

private:
    String rootDirectory_;
    String companyName_;
    String appName_;
};

}  // namespace Interface
