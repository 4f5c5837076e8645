// InterfaceHandlerBase: the handler side of an interface server. It runs on the service
// thread and carries the application's company and application names, so it can set up
// that thread's own servers. Subclasses override Open, Close, HandleMessage and DoWork.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/messaging/handler.h"
#include "foundation/util/string.h"

namespace Interface {

class InterfaceHandlerBase : public Messaging::Handler {
    VANTRIS_DECLARE_CLASS(InterfaceHandlerBase)

    InterfaceHandlerBase();
    ~InterfaceHandlerBase() override;

    void SetCompanyName(const String& name) { companyName_ = name; }
    const String& GetCompanyName() const { return companyName_; }
    void SetAppName(const String& name) { appName_ = name; }
    const String& GetAppName() const { return appName_; }

private:
    String companyName_;
    String appName_;
};

}  // namespace Interface
