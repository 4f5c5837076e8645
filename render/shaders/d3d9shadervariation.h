// The device level of a shader variation: the technique of the instance's effect clone.
#pragma once

#include "platform/display/effect.h"
#include "render/shaders/shadervariationbase.h"

namespace Direct3D9 {

class D3D9ShaderVariation : public Base::ShaderVariationBase {
    VANTRIS_DECLARE_CLASS(D3D9ShaderVariation)

    D3D9ShaderVariation() : effect_(nullptr), technique_(-1) {}

    /// Name and pass count from the technique; the mask from its "Mask" annotation.
    void Setup(Platform::Effect* effect, int32_t technique);
    int32_t GetTechniqueHandle() const { return technique_; }

private:
    Platform::Effect* effect_;  // the owning instance's clone, held without a reference
    int32_t technique_;
};

}  // namespace Direct3D9
