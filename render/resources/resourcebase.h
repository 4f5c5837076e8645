// A resource that lives on the GPU (textures, vertex buffers): adds the usage and access
// codes from which the device layer picks pool and update flags.
#pragma once

#include "render/resources/resource.h"

namespace Base {

class ResourceBase : public Resources::Resource {
    VANTRIS_DECLARE_CLASS(ResourceBase)

    enum Usage { UsageImmutable = 0, UsageDynamic = 1, UsageCpu = 2 };
    enum Access { AccessNone = 0, AccessWrite = 1, AccessRead = 2, AccessReadWrite = 3 };

    ResourceBase() : usage_(0), access_(0) {}

    void SetUsage(int32_t usage) { usage_ = usage; }
    int32_t GetUsage() const { return usage_; }
    void SetAccess(int32_t access) { access_ = access; }
    int32_t GetAccess() const { return access_; }

private:
    int32_t usage_;
    int32_t access_;
};

}  // namespace Base
