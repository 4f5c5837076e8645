/*
 * A new handle has no resource type, no clients and last-use time zero.
 */
#include "render/resources/managedresource.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ManagedResource, "MGRS", Core::RefCounted)

namespace Resources {

ManagedResource::ManagedResource() : lastUseTime_(0.0), resourceType_(nullptr), clientCount_(0) {}

}  // namespace Resources
