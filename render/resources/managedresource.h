// The handle through which clients use a resource: it names the resource, counts its
// clients and exposes the resource once its load has finished (or the placeholder).
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "render/resources/resource.h"

namespace Resources {

class ManagedResource : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ManagedResource)

    ManagedResource();

    void SetResourceId(const String& id) { resourceId_ = id; }
    const String& GetResourceId() const { return resourceId_; }
    void SetResourceType(const Rtti* type) { resourceType_ = type; }
    const Rtti* GetResourceType() const { return resourceType_; }
    void SetClientCount(int32_t count) { clientCount_ = count; }
    void IncrClientCount() { clientCount_++; }
    void DecrClientCount() { clientCount_--; }
    int32_t GetClientCount() const { return clientCount_; }
    void SetResource(const RefPtr<Resource>& resource) { resource_ = resource; }
    const RefPtr<Resource>& GetResource() const { return resource_; }
    void SetPlaceholder(const RefPtr<Resource>& placeholder) { placeholder_ = placeholder; }
    const RefPtr<Resource>& GetPlaceholder() const { return placeholder_; }
    void SetLastUseTime(double time) { lastUseTime_ = time; }
    double GetLastUseTime() const { return lastUseTime_; }
    /// The resource's state, or Failed while no resource is set.
    Resource::State GetState() const { return resource_ ? resource_->GetState() : Resource::Failed; }

private:
    double lastUseTime_;
    String resourceId_;
    const Rtti* resourceType_;
    int32_t clientCount_;
    RefPtr<Resource> resource_;
    RefPtr<Resource> placeholder_;
};

}  // namespace Resources
