// Base of every resource whose contents come from a file (textures, shaders, vertex
// buffers, fonts, videos, particle effects, 2D models, sounds): its id, load state, use
// count and the loader that fills it. Owners call Load until the state leaves Pending.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/string.h"

namespace Resources {

class ResourceLoader;
class ResourceSaver;

class Resource : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Resource)

    enum State { Initial = 0, Loaded = 1, Pending = 2, Failed = 3, Cancelled = 4 };

    Resource();
    ~Resource() override;

    /// One load step: a new request, or one poll of a pending one. Returns the new state.
    virtual State Load();
    /// Cancels a pending load and returns to Initial; subclasses free their contents first.
    virtual void Unload();
    /// Asks the saver; false without one.
    virtual bool Save();
    /// Called once a load finished ahead of the first use (a level's load): does the work
    /// the first use would do otherwise. The base has none.
    virtual void PrepareForFirstUse() {}

    /// Detaches the current loader (OnRemoveFromResource), then attaches this one.
    void SetLoader(const RefPtr<ResourceLoader>& loader);
    const RefPtr<ResourceLoader>& GetLoader() const { return loader_; }
    void SetSaver(const RefPtr<ResourceSaver>& saver);
    const RefPtr<ResourceSaver>& GetSaver() const { return saver_; }

    void SetResourceId(const String& id) { resourceId_ = id; }
    const String& GetResourceId() const { return resourceId_; }
    void SetState(State state) { state_ = state; }
    State GetState() const { return state_; }
    bool IsLoaded() const { return state_ == Loaded; }
    void SetAsyncEnabled(bool async) { async_ = async; }
    bool IsAsyncEnabled() const { return async_; }

    void IncrUseCount() { useCount_++; }
    void DecrUseCount() { useCount_--; }
    int32_t GetUseCount() const { return useCount_; }

private:
    String resourceId_;
    RefPtr<ResourceLoader> loader_;
    RefPtr<ResourceSaver> saver_;
    State state_;
    int32_t useCount_;
    bool async_;
};

}  // namespace Resources
