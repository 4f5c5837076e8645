// The mapper of every managed class: creates the resource through the shared resource
// server with a loader of the configured class, starts its load (through the IO thread
// unless configured otherwise) and completes pending loads in each frame's Prepare.
#pragma once

#include <map>

#include "render/resources/resourcemapper.h"

namespace Resources {

class SimpleResourceMapper : public ResourceMapper {
    VANTRIS_DECLARE_CLASS(SimpleResourceMapper)

    SimpleResourceMapper();

    void SetResourceClass(const Rtti& type) { resourceClass_ = &type; }
    void SetResourceLoaderClass(const Rtti& type) { loaderClass_ = &type; }
    void SetManagedResourceClass(const Rtti& type) { managedResourceClass_ = &type; }
    void SetPlaceholder(const RefPtr<Resource>& placeholder) { placeholder_ = placeholder; }

    const Rtti& GetResourceType() const override { return *resourceClass_; }
    void OnAttachToManager() override;
    void OnRemoveFromManager() override;
    RefPtr<ManagedResource> OnCreateManagedResource(const Rtti& resourceType, const String& id,
                                                    const RefPtr<ResourceLoader>& loader) override;
    void OnDiscardManagedResource(const RefPtr<ManagedResource>& managedResource) override;
    void OnPrepare() override;
    /// Waits for each pending load's file, completes the load as OnPrepare would and
    /// readies the loaded resource for its first use.
    void OnFinishPendingLoads() override;
    void OnUpdate() override {}
    int32_t GetNumPendingResources() const override { return int32_t(pending_.size()); }

private:
    const Rtti* resourceClass_;
    const Rtti* loaderClass_;
    const Rtti* managedResourceClass_;
    RefPtr<Resource> placeholder_;
    std::map<String, RefPtr<ManagedResource>> managed_;
    std::map<String, RefPtr<Resource>> pending_;
};

}  // namespace Resources
