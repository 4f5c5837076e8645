// The platform-neutral level of a shader instance: one user's copy of a loaded shader,
// with its variables by name and semantic and its variations by feature mask.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/internedstring.h"
#include "foundation/util/sortedmap.h"
#include "render/shaders/shadervariable.h"
#include "render/shaders/shadervariation.h"

namespace CoreGraphics {
class Shader;
}

namespace Base {

class ShaderInstanceBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ShaderInstanceBase)

    ShaderInstanceBase();
    ~ShaderInstanceBase() override;

    /// Run once by the shader right after it made the instance.
    virtual bool Setup(const RefPtr<CoreGraphics::Shader>& shader);
    /// Releases everything Setup built.
    virtual void Cleanup();
    /// Hands the instance back to its shader (Cleanup, and the shader forgets it).
    void Discard();
    /// Whether the instance still has its source shader.
    bool IsValid() const { return shader_.IsValid(); }
    const RefPtr<CoreGraphics::Shader>& GetShader() const { return shader_; }

    /// True when the active variation changed; an unknown mask is a fatal error.
    bool SelectVariation(uint32_t featureMask);
    const RefPtr<CoreGraphics::ShaderVariation>& GetActiveVariation() const { return activeVariation_; }
    int32_t GetNumVariations() const { return variations_.Size(); }
    bool HasVariableByName(const InternedString& name) const { return variablesByName_.Contains(name); }
    /// Null for a name or semantic the effect does not declare.
    RefPtr<CoreGraphics::ShaderVariable> GetVariableByName(const InternedString& name) const;
    RefPtr<CoreGraphics::ShaderVariable> GetVariableBySemantic(const InternedString& semantic) const;
    int32_t GetNumVariables() const { return variables_.Size(); }
    const RefPtr<CoreGraphics::ShaderVariable>& GetVariableByIndex(int32_t i) const { return variables_[i]; }

protected:
    /// The device level sets the technique of the newly active variation.
    virtual void OnVariationSelected() {}

    bool inBegin_;
    bool inPass_;
    RefPtr<CoreGraphics::Shader> shader_;
    Array<RefPtr<CoreGraphics::ShaderVariable>> variables_;
    SortedMap<InternedString, RefPtr<CoreGraphics::ShaderVariable>> variablesByName_;
    SortedMap<InternedString, RefPtr<CoreGraphics::ShaderVariable>> variablesBySemantic_;
    SortedMap<uint32_t, RefPtr<CoreGraphics::ShaderVariation>> variations_;
    RefPtr<CoreGraphics::ShaderVariation> activeVariation_;
};

}  // namespace Base
