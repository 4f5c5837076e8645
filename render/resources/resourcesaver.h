// Saver of a resource: attached and detached like a loader; the system defines no saver
// class, so only the hooks exist.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"

namespace Resources {

class Resource;

class ResourceSaver : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ResourceSaver)

    virtual void OnAttachToResource(const RefPtr<Resource>& resource);
    virtual void OnRemoveFromResource();
    /// Writes the resource; false in the base.
    virtual bool OnSave();

protected:
    RefPtr<Resource> resource_;
};

}  // namespace Resources
