// A value of a shader variable's type that is written into the variable on Apply.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/variant.h"
#include "render/shaders/shadervariablebase.h"

namespace CoreGraphics {
class ShaderVariable;
}

namespace Base {

class ShaderVariableInstanceBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ShaderVariableInstanceBase)

    /// Prepares the value for the variable's type and keeps the variable.
    void Setup(const RefPtr<CoreGraphics::ShaderVariable>& variable);
    /// Gives the value the Variant type of the variable type; type 0 is a fatal error.
    void Prepare(ShaderVariableBase::Type type);
    const RefPtr<CoreGraphics::ShaderVariable>& GetShaderVariable() const { return variable_; }
    Variant& GetValue() { return value_; }

protected:
    RefPtr<CoreGraphics::ShaderVariable> variable_;
    Variant value_;
};

}  // namespace Base
