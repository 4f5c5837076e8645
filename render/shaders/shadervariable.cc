/*
 * Converts type names to type codes and makes variable instances for a shader variable.
 */
#include "render/shaders/shadervariable.h"

#include "foundation/core/debug.h"
#include "render/shaders/shadervariableinstance.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::ShaderVariable, "SHDV", Direct3D9::D3D9ShaderVariable)

namespace CoreGraphics {

ShaderVariable::Type ShaderVariable::StringToType(const String& text) {
    // Entry 0 is null and the loop starts at 1, so only the six named types match; for example
    // "float" gives Type(2), FloatType.
    static const char* const kNames[] = {nullptr, "int", "float", "vector", "matrix", "bool", "texture"};
    for (int i = 1; i <= 6; i++)
        if (text == kNames[i]) return Type(i);
    Error("ShaderVariable::StringToType(): invalid string '%s'!\n", text.AsCharPtr());
}

// The instance's value is prepared for this variable's type before it is returned.
RefPtr<ShaderVariableInstance> ShaderVariable::CreateVariableInstance() {
    RefPtr<ShaderVariableInstance> instance = ShaderVariableInstance::Create();
    instance->Setup(this);
    return instance;
}

}  // namespace CoreGraphics
