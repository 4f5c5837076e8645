/*
 * Drives a resource's load through its attached loader. Load either starts a request or polls one
 * that is pending, then copies the loader's state as its own. Unload cancels a pending load and
 * returns to Initial. SetLoader and SetSaver notify the old helper before attaching the new one.
 */
#include "render/resources/resource.h"

#include "foundation/core/debug.h"
#include "render/resources/resourceloader.h"
#include "render/resources/resourcesaver.h"

VANTRIS_IMPLEMENT_CLASS(Resources::Resource, "RSRC", Core::RefCounted)

namespace Resources {

Resource::Resource() : state_(Initial), useCount_(0), async_(false) {}

Resource::~Resource() {
    // The loader and saver hold this resource; break the cycle without calling back.
    loader_ = nullptr;
    saver_ = nullptr;
}

Resource::State Resource::Load() {
    if (!loader_) return state_;  // nothing to load with; the state stays
    // A Pending state means an earlier Load started the request, so this call polls it rather than
    // requesting again.
    if (state_ == Pending) loader_->OnPending();
    else loader_->OnLoadRequested();
    state_ = loader_->GetState();
    if (state_ == Failed) Print("Failed to load resource '%s'!\n", resourceId_.AsCharPtr());
    return state_;
}

void Resource::Unload() {
    if (state_ == Pending && loader_) loader_->OnLoadCancelled();
    state_ = Initial;
}

bool Resource::Save() { return saver_ ? saver_->OnSave() : false; }

void Resource::SetLoader(const RefPtr<ResourceLoader>& loader) {
    if (loader_) {
        RefPtr<ResourceLoader> old = loader_;
        // The old loader is told while it still belongs here, so its own pending load is cancelled
        // before it lets go of this resource.
        old->OnRemoveFromResource();
        loader_ = nullptr;
    }
    if (loader) {
        loader_ = loader;
        loader_->OnAttachToResource(this);
    }
}

void Resource::SetSaver(const RefPtr<ResourceSaver>& saver) {
    if (saver_) {
        RefPtr<ResourceSaver> old = saver_;
        old->OnRemoveFromResource();
        saver_ = nullptr;
    }
    if (saver) {
        saver_ = saver;
        saver_->OnAttachToResource(this);
    }
}

}  // namespace Resources
