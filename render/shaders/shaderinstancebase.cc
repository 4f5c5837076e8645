/*
 * Holds one user's instance of a shader: Setup ties it to the shader, Cleanup drops the shader and
 * every variable and variation table, and Discard hands it back to the shader, which cleans it up
 * and unlists it. SelectVariation switches the active variation by feature mask and lets the
 * device level react through OnVariationSelected. The variable getters look names and semantics up
 * in sorted maps and return null for a miss.
 */
#include "render/shaders/shaderinstancebase.h"

#include "foundation/core/debug.h"
#include "render/shaders/shader.h"
#include "render/shaders/shaderinstance.h"
#include "render/shaders/shaderserver.h"

VANTRIS_IMPLEMENT_CLASS(Base::ShaderInstanceBase, "SIBS", Core::RefCounted)

namespace Base {

ShaderInstanceBase::ShaderInstanceBase() : inBegin_(false), inPass_(false) {}

ShaderInstanceBase::~ShaderInstanceBase() {}

bool ShaderInstanceBase::Setup(const RefPtr<CoreGraphics::Shader>& shader) {
    shader_ = shader;
    return true;
}

void ShaderInstanceBase::Cleanup() {
    shader_ = nullptr;
    variables_.Clear();
    variablesByName_.Clear();
    variablesBySemantic_.Clear();
    variations_.Clear();
    activeVariation_ = nullptr;
}

void ShaderInstanceBase::Discard() {
    // Copied first, because the shader's DiscardShaderInstance runs Cleanup, which sets shader_ to
    // null while the call is still running; an instance already cleaned up has no shader and
    // nothing happens.
    RefPtr<CoreGraphics::Shader> shader = shader_;
    if (shader) shader->DiscardShaderInstance(static_cast<CoreGraphics::ShaderInstance*>(this));
}

bool ShaderInstanceBase::SelectVariation(uint32_t featureMask) {
    const int32_t index = variations_.FindIndex(featureMask);
    // The feature names are looked up only to build the error text, and only when a shader server
    // exists.
    if (index == -1) {
        String features = CoreGraphics::ShaderServer::HasInstance()
                              ? CoreGraphics::ShaderServer::Instance()->FeatureMaskToString(featureMask)
                              : String();
        Error("Unknown shader variation '%s' in shader '%s'\n", features.AsCharPtr(),
              shader_ ? shader_->GetResourceId().AsCharPtr() : "");
    }
    const RefPtr<CoreGraphics::ShaderVariation>& variation = variations_.ValueAtIndex(index);
    // Selecting the variation that is already active returns false and skips OnVariationSelected.
    if (variation == activeVariation_) return false;
    activeVariation_ = variation;
    OnVariationSelected();
    return true;
}

RefPtr<CoreGraphics::ShaderVariable> ShaderInstanceBase::GetVariableByName(const InternedString& name) const {
    const int32_t index = variablesByName_.FindIndex(name);
    return index == -1 ? RefPtr<CoreGraphics::ShaderVariable>() : variablesByName_.ValueAtIndex(index);
}

RefPtr<CoreGraphics::ShaderVariable> ShaderInstanceBase::GetVariableBySemantic(const InternedString& semantic) const {
    const int32_t index = variablesBySemantic_.FindIndex(semantic);
    return index == -1 ? RefPtr<CoreGraphics::ShaderVariable>() : variablesBySemantic_.ValueAtIndex(index);
}

}  // namespace Base
