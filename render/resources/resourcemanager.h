// Hands out managed resources by resource id, through the mapper registered for each
// resource class, and completes pending loads once per frame (Prepare). A per-thread
// singleton of the main thread, created and opened by the graphics handler.
#pragma once

#include <map>

#include "foundation/core/singleton.h"
#include "render/resources/resourcemapper.h"

namespace Resources {

class ResourceManager : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ResourceManager)
    VANTRIS_DECLARE_SINGLETON(ResourceManager)

public:

    ResourceManager();
    ~ResourceManager() override;

    void Open();
    /// Removes every mapper, first to last (each releases its handles).
    void Close();
    bool IsOpen() const { return isOpen_; }

    void AttachMapper(const RefPtr<ResourceMapper>& mapper);
    bool HasMapper(const Rtti& resourceType) const { return mappers_.count(&resourceType) != 0; }
    /// Once per frame: every mapper polls its pending loads.
    void Prepare();
    /// Completes every pending load now (waiting for the files) and readies each loaded
    /// resource for its first use: a level's load calls it so that its first frames find
    /// what they draw ready. Loads requested later go on one poll per frame.
    void FinishPendingLoads();
    /// The handle of the id with one more client, or a new one from the class's mapper.
    RefPtr<ManagedResource> CreateManagedResource(const Rtti& resourceType, const String& id,
                                                  const RefPtr<ResourceLoader>& loader = nullptr);
    /// One client less; the last one releases the resource.
    void DiscardManagedResource(const RefPtr<ManagedResource>& managedResource);
    bool HasManagedResource(const String& id) const { return managed_.count(id) != 0; }
    int32_t GetNumManagedResources() const { return int32_t(managed_.size()); }
    /// Loads requested and not yet completed, over every mapper.
    int32_t GetNumPendingResources() const;

private:
    bool isOpen_;
    std::map<const Rtti*, RefPtr<ResourceMapper>> mappers_;
    std::map<String, RefPtr<ManagedResource>> managed_;
};

}  // namespace Resources
