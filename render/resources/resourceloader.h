// Loader of a resource: turns the resource's file into its contents. The resource asks it
// to load, polls it while the load is pending and cancels it; the loader's state becomes
// the resource's. The base loads nothing (the state stays as it was).
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "render/resources/resource.h"

namespace Resources {

class ResourceLoader : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ResourceLoader)

    ResourceLoader();

    /// Called when attached to a resource; keeps the reference.
    virtual void OnAttachToResource(const RefPtr<Resource>& resource);
    /// Called when detached; a pending load is cancelled first.
    virtual void OnRemoveFromResource();
    virtual bool CanLoadAsync() const;
    /// Called by the resource's Load for a new request.
    virtual bool OnLoadRequested();
    /// Called by the resource's Unload while the load is pending.
    virtual void OnLoadCancelled();
    /// Called by the resource's Load while the load is pending; true when it completed.
    virtual bool OnPending();
    /// Blocks until the next OnPending can complete the pending load. The base has nothing
    /// to wait for.
    virtual void WaitForPending();

    Resource::State GetState() const { return state_; }
    void SetState(Resource::State state) { state_ = state; }
    const RefPtr<Resource>& GetResource() const { return resource_; }

protected:
    RefPtr<Resource> resource_;
    Resource::State state_;
};

}  // namespace Resources
