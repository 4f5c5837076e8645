// The shader variable class the rest of the system uses (found on a shader instance by
// name or semantic, for example the texture variable of semantic "DiffMap0").
#pragma once

#include "render/shaders/d3d9shadervariable.h"

namespace CoreGraphics {

class ShaderVariable : public Direct3D9::D3D9ShaderVariable {
    VANTRIS_DECLARE_CLASS(ShaderVariable)

    /// The code of a type name (exact; "unknown" is not recognised); else a fatal error.
    static Type StringToType(const String& text);
    /// A new variable instance set up for this variable.
    RefPtr<ShaderVariableInstance> CreateVariableInstance();
};

}  // namespace CoreGraphics
