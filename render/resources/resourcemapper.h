// Decides for one resource class how managed resources are created, loaded, completed and
// discarded. Abstract: every operation a subclass must give is a fatal error here.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "render/resources/managedresource.h"
#include "render/resources/resourceloader.h"

namespace Resources {

class ResourceMapper : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ResourceMapper)

    ResourceMapper();

    virtual const Rtti& GetResourceType() const;
    virtual void OnAttachToManager();
    virtual void OnRemoveFromManager();
    virtual RefPtr<ManagedResource> OnCreateManagedResource(const Rtti& resourceType, const String& id,
                                                            const RefPtr<ResourceLoader>& loader);
    virtual void OnDiscardManagedResource(const RefPtr<ManagedResource>& managedResource);
    virtual void OnPrepare();
    /// Completes every pending load now, waiting for it where it must, and readies what
    /// loaded for its first use. The base has no loads of its own and does nothing.
    virtual void OnFinishPendingLoads();
    virtual void OnUpdate();
    virtual int32_t GetNumPendingResources() const;

    void SetPlaceholderResourceId(const String& id) { placeholderResourceId_ = id; }
    const String& GetPlaceholderResourceId() const { return placeholderResourceId_; }
    void SetAsyncEnabled(bool async) { async_ = async; }
    bool IsAsyncEnabled() const { return async_; }
    bool IsAttachedToManager() const { return isAttached_; }

private:
    String placeholderResourceId_;
    bool async_;
    bool isAttached_;
};

}  // namespace Resources
