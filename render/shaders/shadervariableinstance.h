// The shader variable instance class the rest of the system creates.
#pragma once

#include "render/shaders/shadervariableinstancebase.h"

namespace CoreGraphics {

class ShaderVariableInstance : public Base::ShaderVariableInstanceBase {
    VANTRIS_DECLARE_CLASS(ShaderVariableInstance)

    /// Writes the value into the variable; an empty texture leaves the bound one.
    void Apply();
};

}  // namespace CoreGraphics
