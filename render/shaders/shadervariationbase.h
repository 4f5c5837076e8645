// One technique of a shader instance's effect, keyed by its feature mask.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/internedstring.h"

namespace Base {

class ShaderVariationBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ShaderVariationBase)

    ShaderVariationBase() : featureMask_(0), numPasses_(0) {}

    const InternedString& GetName() const { return name_; }
    uint32_t GetFeatureMask() const { return featureMask_; }
    uint32_t GetNumPasses() const { return numPasses_; }

protected:
    InternedString name_;
    uint32_t featureMask_;
    uint32_t numPasses_;
};

}  // namespace Base
