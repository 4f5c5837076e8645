/*
 * Maps each resource id to one shared resource object and counts its users. CreateSharedResource
 * either returns the existing object with its count raised, or creates one of the given class,
 * names it and registers it with a count of one. UnregisterSharedResource lowers the count. At
 * zero it unloads the resource, detaches its loader and saver and drops it from the map;
 * ReleaseSharedResource does the same by id. Close unloads and forgets everything at once,
 * whatever the counts.
 */
#include "render/resources/sharedresourceserver.h"

#include "foundation/core/debug.h"
#include "render/resources/resourcesaver.h"

VANTRIS_IMPLEMENT_CLASS(Resources::SharedResourceServer, "SRSV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Resources::SharedResourceServer)

namespace Resources {

SharedResourceServer::SharedResourceServer() : isOpen_(false), dictionary_(ResourceDictionary::Create()) {
    VANTRIS_CONSTRUCT_SINGLETON
}

SharedResourceServer::~SharedResourceServer() {
    // An open server is closed first, so every remaining resource is unloaded before the singleton
    // goes away.
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

bool SharedResourceServer::Open() {
    isOpen_ = true;
    return true;
}

void SharedResourceServer::Close() {
    isOpen_ = false;
    for (auto& entry : resources_) {
        entry.second->Unload();
        entry.second->SetLoader(nullptr);
        entry.second->SetSaver(nullptr);
    }
    resources_.clear();
    // The dictionary is unloaded only when it holds entries.
    if (dictionary_->GetNumEntries() > 0) dictionary_->Unload();
}

RefPtr<Resource> SharedResourceServer::CreateSharedResource(const String& id, const Rtti& resourceClass) {
    return CreateSharedResource(id, resourceClass, nullptr);
}

RefPtr<Resource> SharedResourceServer::CreateSharedResource(const String& id, const Rtti& resourceClass,
                                                            const RefPtr<ResourceLoader>& loader) {
    auto it = resources_.find(id);
    // Already shared: the caller becomes one more user of the same object, and the class and
    // loader arguments are not used.
    if (it != resources_.end()) {
        it->second->IncrUseCount();
        return it->second;
    }
    // The class's factory makes the object; the assert stops on a class that produced nothing.
    RefPtr<Resource> resource = static_cast<Resource*>(resourceClass.Create());
    VANTRIS_ASSERT(resource.IsValid());
    resource->SetResourceId(id);
    if (loader) resource->SetLoader(loader);
    RegisterSharedResource(resource);
    return resource;
}

void SharedResourceServer::RegisterSharedResource(const RefPtr<Resource>& resource) {
    resource->IncrUseCount();
    resources_[resource->GetResourceId()] = resource;
}

void SharedResourceServer::UnregisterSharedResource(const RefPtr<Resource>& resource) {
    RefPtr<Resource> keep = resource;  // the map's reference may be the last but one
    keep->DecrUseCount();
    // Other users remain, so the resource stays loaded and mapped. Created twice and released
    // once: the count goes 2 to 1 and the call returns here.
    if (keep->GetUseCount() != 0) return;
    keep->Unload();
    keep->SetLoader(nullptr);
    keep->SetSaver(nullptr);
    auto it = resources_.find(keep->GetResourceId());
    // The entry is erased only if it still holds this very object, so a different resource
    // registered later under the same id stays in the map.
    if (it != resources_.end() && it->second == keep) resources_.erase(it);
}

void SharedResourceServer::ReleaseSharedResource(const String& id) {
    auto it = resources_.find(id);
    VANTRIS_ASSERT(it != resources_.end());
    UnregisterSharedResource(it->second);
}

RefPtr<Resource> SharedResourceServer::LookupSharedResource(const String& id) const {
    auto it = resources_.find(id);
    return it == resources_.end() ? RefPtr<Resource>() : it->second;
}

}  // namespace Resources
