/*
 * Creates managed-resource handles for one resource class and keeps them by id, each backed by a
 * resource from the shared resource server. A new handle gets its resource at once when the shared
 * resource is already loaded or finishes loading in the call. Otherwise the resource is parked in
 * the pending map, and each OnPrepare polls Load until it ends, then hands it, or the placeholder
 * on failure, to the handle. Discarding a handle's last client releases the shared resource and
 * forgets the handle; removal from the manager discards every remaining handle.
 */
#include "render/resources/simpleresourcemapper.h"

#include "foundation/core/debug.h"
#include "render/resources/sharedresourceserver.h"

VANTRIS_IMPLEMENT_CLASS(Resources::SimpleResourceMapper, "SRSM", Resources::ResourceMapper)

namespace Resources {

SimpleResourceMapper::SimpleResourceMapper()
    : resourceClass_(&Resource::RTTI), loaderClass_(nullptr), managedResourceClass_(&ManagedResource::RTTI) {}

void SimpleResourceMapper::OnAttachToManager() { ResourceMapper::OnAttachToManager(); }

void SimpleResourceMapper::OnRemoveFromManager() {
    while (!managed_.empty()) {
        // The last entry is taken each time and its client count forced to 1 so the discard really
        // releases it; that erases it from managed_, which ends the loop.
        RefPtr<ManagedResource> handle = std::prev(managed_.end())->second;
        handle->SetClientCount(1);
        OnDiscardManagedResource(handle);
    }
    ResourceMapper::OnRemoveFromManager();
}

RefPtr<ManagedResource> SimpleResourceMapper::OnCreateManagedResource(const Rtti&, const String& id,
                                                                      const RefPtr<ResourceLoader>& loader) {
    RefPtr<ManagedResource> handle = static_cast<ManagedResource*>(managedResourceClass_->Create());
    handle->SetClientCount(1);
    handle->SetResourceId(id);
    handle->SetResourceType(resourceClass_);
    if (placeholder_) handle->SetPlaceholder(placeholder_);
    managed_[id] = handle;

    RefPtr<ResourceLoader> useLoader = loader;
    // An explicit loader wins, otherwise one of the configured loader class is made; with neither,
    // a new resource gets no loader.
    if (!useLoader && loaderClass_) useLoader = static_cast<ResourceLoader*>(loaderClass_->Create());
    RefPtr<Resource> resource =
        SharedResourceServer::Instance()->CreateSharedResource(id, *resourceClass_, useLoader);
    // A resource shared by an earlier request may already be Loaded or Pending; any other state
    // means it must be loaded now.
    switch (resource->GetState()) {
    case Resource::Loaded:
        handle->SetResource(resource);
        break;
    case Resource::Pending:
        pending_[id] = resource;
        break;
    default:
        // Load may finish at once or leave the resource Pending; a Failed resource is handed to
        // the handle here as it is, not replaced by the placeholder.
        resource->SetAsyncEnabled(IsAsyncEnabled());
        resource->Load();
        if (resource->GetState() == Resource::Loaded || resource->GetState() == Resource::Failed)
            handle->SetResource(resource);
        else if (resource->GetState() == Resource::Pending)
            pending_[id] = resource;
        break;
    }
    return handle;
}

void SimpleResourceMapper::OnDiscardManagedResource(const RefPtr<ManagedResource>& handle) {
    // Only the last client discards; with more clients the handle is left untouched. keep holds
    // the handle, and the id referring into it, alive while managed_ drops its entry.
    if (handle->GetClientCount() != 1) return;
    RefPtr<ManagedResource> keep = handle;
    const String& id = keep->GetResourceId();
    SharedResourceServer* server = SharedResourceServer::Instance();
    // At shutdown the server may be gone or already emptied, so the release happens only when it
    // still has the id.
    if (server && server->HasSharedResource(id)) server->ReleaseSharedResource(id);
    pending_.erase(id);
    keep->SetResource(nullptr);
    keep->SetPlaceholder(nullptr);
    managed_.erase(id);
}

void SimpleResourceMapper::OnPrepare() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        RefPtr<Resource> resource = it->second;
        // Each poll calls Load again, which advances the pending load and reports the new state.
        const Resource::State state = resource->Load();
        auto handle = managed_.find(it->first);
        if (state == Resource::Loaded) {
            // A handle discarded meanwhile is no longer in managed_; the finished resource is then
            // just dropped from pending_.
            if (handle != managed_.end()) handle->second->SetResource(resource);
            it = pending_.erase(it);
        } else if (state == Resource::Failed) {
            if (placeholder_ && handle != managed_.end()) handle->second->SetResource(placeholder_);
            it = pending_.erase(it);
        } else if (state == Resource::Pending) {
            ++it;
        } else {
            it = pending_.erase(it);  // cancelled or reset elsewhere: nothing left to poll
        }
    }
}

void SimpleResourceMapper::OnFinishPendingLoads() {
    if (pending_.empty()) return;
    // A copy, because OnPrepare erases finished entries from pending_ while this loop still needs
    // them afterwards.
    const std::map<String, RefPtr<Resource>> finishing = pending_;
    for (const auto& entry : finishing) {
        if (entry.second->GetLoader()) entry.second->GetLoader()->WaitForPending();
    }
    OnPrepare();
    for (const auto& entry : finishing) {
        // Only loads that ended Loaded are readied; failed ones are skipped.
        if (entry.second->GetState() == Resource::Loaded) entry.second->PrepareForFirstUse();
    }
}

}  // namespace Resources
