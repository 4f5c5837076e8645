// Keeps at most one resource object per resource id and counts its holders: a texture
// named twice is created and loaded once; the last release unloads it and forgets it.
// A per-thread singleton of the main thread, created by the graphics handler.
#pragma once

#include <map>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "render/resources/resource.h"
#include "render/resources/resourcedictionary.h"
#include "render/resources/resourceloader.h"

namespace Resources {

class SharedResourceServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(SharedResourceServer)
    VANTRIS_DECLARE_SINGLETON(SharedResourceServer)

public:

    SharedResourceServer();
    ~SharedResourceServer() override;

    bool Open();
    /// Unloads every shared resource and empties the table; use counts stay.
    void Close();
    bool IsOpen() const { return isOpen_; }

    bool HasSharedResource(const String& id) const { return resources_.count(id) != 0; }
    /// The resource of the id with one more user, or a new one of the class (not loaded).
    RefPtr<Resource> CreateSharedResource(const String& id, const Rtti& resourceClass);
    /// As above; the loader is attached to a new resource and ignored for a shared one.
    RefPtr<Resource> CreateSharedResource(const String& id, const Rtti& resourceClass,
                                          const RefPtr<ResourceLoader>& loader);
    void RegisterSharedResource(const RefPtr<Resource>& resource);
    /// One user less; the last one unloads the resource, detaches its loader and saver.
    void UnregisterSharedResource(const RefPtr<Resource>& resource);
    /// Unregisters the resource of the id; the id must be shared.
    void ReleaseSharedResource(const String& id);
    RefPtr<Resource> LookupSharedResource(const String& id) const;
    int32_t GetNumSharedResources() const { return int32_t(resources_.size()); }

    const RefPtr<ResourceDictionary>& GetDictionary() const { return dictionary_; }

private:
    bool isOpen_;
    std::map<String, RefPtr<Resource>> resources_;
    RefPtr<ResourceDictionary> dictionary_;
};

}  // namespace Resources
