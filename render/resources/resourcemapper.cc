/*
 * Default mapper operations. Attaching and removing only set the attached flag, and finishing
 * pending loads does nothing. Every other operation reports an Error, so a subclass overrides each
 * one the manager calls. A new mapper starts with async enabled and not attached.
 */
#include "render/resources/resourcemapper.h"

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ResourceMapper, "RSMP", Core::RefCounted)

namespace Resources {

ResourceMapper::ResourceMapper() : async_(true), isAttached_(false) {}

// AttachMapper reads the type before registering, so a subclass without this override fails before
// it is registered.
const Rtti& ResourceMapper::GetResourceType() const { Error("ResourceMapper::GetResourceType() called!"); }

void ResourceMapper::OnAttachToManager() { isAttached_ = true; }

void ResourceMapper::OnRemoveFromManager() { isAttached_ = false; }

RefPtr<ManagedResource> ResourceMapper::OnCreateManagedResource(const Rtti&, const String&,
                                                                const RefPtr<ResourceLoader>&) {
    Error("ResourceMapper::OnCreateManagedResource() called!");
}

void ResourceMapper::OnDiscardManagedResource(const RefPtr<ManagedResource>&) {
    Error("ResourceMapper::OnDiscardManagedResource() called!");
}

void ResourceMapper::OnPrepare() { Error("ResourceMapper::OnPrepare() called!"); }

void ResourceMapper::OnFinishPendingLoads() {}

void ResourceMapper::OnUpdate() { Error("ResourceMapper::OnUpdate() called!"); }

int32_t ResourceMapper::GetNumPendingResources() const { Error("ResourceMapper::GetNumPendingResources() called!"); }

}  // namespace Resources
