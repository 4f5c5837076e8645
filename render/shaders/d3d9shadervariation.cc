/*
 * Describes one technique of an effect as a shader variation: its name, pass count and feature
 * mask. The shader server parses the mask from the technique's "Mask" string annotation.
 */
#include "render/shaders/d3d9shadervariation.h"

#include "foundation/core/debug.h"
#include "render/shaders/shaderserver.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9ShaderVariation, "D9SV", Base::ShaderVariationBase)

namespace Direct3D9 {

void D3D9ShaderVariation::Setup(Platform::Effect* effect, int32_t technique) {
    effect_ = effect;
    technique_ = technique;
    const Platform::EffectTechnique& desc = effect->GetTechnique(technique);
    name_ = desc.name.empty() ? InternedString() : InternedString(desc.name.c_str());
    numPasses_ = uint32_t(desc.passes.size());
    const std::string* mask = effect->GetAnnotation(technique, "Mask");
    // Without the annotation only a warning is printed and the feature mask is not set here.
    if (!mask) {
        Print("WARNING: No Features annotation in technique '%s'!\n", desc.name.c_str());
        return;
    }
    featureMask_ = CoreGraphics::ShaderServer::Instance()->FeatureStringToMask(mask->c_str());
}

}  // namespace Direct3D9
