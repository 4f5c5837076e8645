/*
 * Base loader, which loads nothing. OnLoadRequested reports success and OnPending reports the load
 * as not complete, and neither changes the state, so a resource using it keeps Initial. Cancelling
 * sets Cancelled, and detaching cancels a pending load before dropping the resource.
 */
#include "render/resources/resourceloader.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ResourceLoader, "RSLD", Core::RefCounted)

namespace Resources {

ResourceLoader::ResourceLoader() : state_(Resource::Initial) {}

void ResourceLoader::OnAttachToResource(const RefPtr<Resource>& resource) { resource_ = resource; }

void ResourceLoader::OnRemoveFromResource() {
    if (state_ == Resource::Pending) OnLoadCancelled();
    resource_ = nullptr;
}

bool ResourceLoader::CanLoadAsync() const { return false; }

bool ResourceLoader::OnLoadRequested() { return true; }

void ResourceLoader::OnLoadCancelled() { state_ = Resource::Cancelled; }

bool ResourceLoader::OnPending() { return false; }

void ResourceLoader::WaitForPending() {}

}  // namespace Resources
