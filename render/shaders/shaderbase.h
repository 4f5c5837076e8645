// The platform-neutral level of a shader resource: the instances made from it.
#pragma once

#include "foundation/util/array.h"
#include "render/resources/resource.h"

namespace CoreGraphics {
class ShaderInstance;
}

namespace Base {

class ShaderBase : public Resources::Resource {
    VANTRIS_DECLARE_CLASS(ShaderBase)

    ShaderBase();
    ~ShaderBase() override;
    /// A new instance, set up on this shader and listed.
    RefPtr<CoreGraphics::ShaderInstance> CreateShaderInstance();
    /// Cleans the instance up and forgets it.
    void DiscardShaderInstance(const RefPtr<CoreGraphics::ShaderInstance>& instance);
    int32_t GetNumInstances() const { return instances_.Size(); }

protected:
    Array<RefPtr<CoreGraphics::ShaderInstance>> instances_;
};

}  // namespace Base
