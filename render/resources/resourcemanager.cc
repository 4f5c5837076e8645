/*
 * Keeps mappers keyed by the address of their resource class's Rtti, and handles keyed by resource
 * id. Creating looks up the id first, so a repeated id shares one handle and gains a client;
 * otherwise the class's mapper makes the handle. Discarding notifies the mapper and drops one
 * client. The id's entry is removed only when no clients remain. Prepare, FinishPendingLoads and
 * the pending count go to each mapper in key order.
 */
#include "render/resources/resourcemanager.h"

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ResourceManager, "RMGR", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Resources::ResourceManager)

namespace Resources {

ResourceManager::ResourceManager() : isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

ResourceManager::~ResourceManager() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void ResourceManager::Open() { isOpen_ = true; }

void ResourceManager::Close() {
    // Taking the first entry each pass empties the map in key order, and each mapper is told
    // before its entry goes.
    while (!mappers_.empty()) {
        RefPtr<ResourceMapper> mapper = mappers_.begin()->second;
        mapper->OnRemoveFromManager();
        mappers_.erase(mappers_.begin());
    }
    isOpen_ = false;
}

void ResourceManager::AttachMapper(const RefPtr<ResourceMapper>& mapper) {
    // A second mapper for the same class replaces the first, and the replaced one gets no
    // OnRemoveFromManager.
    mappers_[&mapper->GetResourceType()] = mapper;
    mapper->OnAttachToManager();
}

void ResourceManager::Prepare() {
    for (auto& entry : mappers_) entry.second->OnPrepare();
}

void ResourceManager::FinishPendingLoads() {
    for (auto& entry : mappers_) entry.second->OnFinishPendingLoads();
}

RefPtr<ManagedResource> ResourceManager::CreateManagedResource(const Rtti& resourceType, const String& id,
                                                               const RefPtr<ResourceLoader>& loader) {
    auto it = managed_.find(id);
    // The lookup uses the id alone; the requested type and loader are not compared with the
    // existing handle's.
    if (it != managed_.end()) {
        it->second->IncrClientCount();
        return it->second;
    }
    auto mapper = mappers_.find(&resourceType);
    if (mapper == mappers_.end()) Error("ResourceManager: no resource mapper for class '%s'!", resourceType.GetName().AsCharPtr());
    RefPtr<ManagedResource> handle = mapper->second->OnCreateManagedResource(resourceType, id, loader);
    // The new handle is stored with whatever client count the mapper gave it; it is not
    // incremented here.
    managed_[id] = handle;
    return handle;
}

void ResourceManager::DiscardManagedResource(const RefPtr<ManagedResource>& managedResource) {
    // The local reference keeps the handle alive even when the caller's reference is the map's own
    // entry, which is erased below.
    RefPtr<ManagedResource> handle = managedResource;
    auto mapper = mappers_.find(handle->GetResourceType());
    if (mapper != mappers_.end()) mapper->second->OnDiscardManagedResource(handle);
    handle->DecrClientCount();
    // Example: with two clients, the first discard leaves one and the handle stays in the map.
    if (handle->GetClientCount() != 0) {
        DebugOut("ResourceManager::DiscardManagedResource: client count for <%s> not 0\n",
                 handle->GetResourceId().AsCharPtr());
        return;
    }
    auto it = managed_.find(handle->GetResourceId());
    // The entry is erased only if it still holds this same handle.
    if (it != managed_.end() && it->second == handle) managed_.erase(it);
}

int32_t ResourceManager::GetNumPendingResources() const {
    int32_t pending = 0;
    for (const auto& entry : mappers_) pending += entry.second->GetNumPendingResources();
    return pending;
}

}  // namespace Resources
