/*
 * Base saver hooks: attaching stores the resource reference, detaching drops it again, and saving
 * reports failure until a subclass overrides it.
 */
#include "render/resources/resourcesaver.h"

#include "render/resources/resource.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ResourceSaver, "RSSV", Core::RefCounted)

namespace Resources {

void ResourceSaver::OnAttachToResource(const RefPtr<Resource>& resource) { resource_ = resource; }

void ResourceSaver::OnRemoveFromResource() { resource_ = nullptr; }

bool ResourceSaver::OnSave() { return false; }

}  // namespace Resources
