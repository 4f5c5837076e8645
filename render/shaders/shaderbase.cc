/*
 * Lets a shader make instances of itself and keep each one listed until it is discarded:
 * CreateShaderInstance sets the instance up on this shader and appends it, and
 * DiscardShaderInstance cleans it up and removes it.
 */
#include "render/shaders/shaderbase.h"

#include "render/shaders/shader.h"
#include "render/shaders/shaderinstance.h"

VANTRIS_IMPLEMENT_CLASS(Base::ShaderBase, "SHDB", Resources::Resource)

namespace Base {

ShaderBase::ShaderBase() {}

ShaderBase::~ShaderBase() {}

RefPtr<CoreGraphics::ShaderInstance> ShaderBase::CreateShaderInstance() {
    RefPtr<CoreGraphics::ShaderInstance> instance = CoreGraphics::ShaderInstance::Create();
    instance->Setup(static_cast<CoreGraphics::Shader*>(this));
    instances_.Append(instance);
    return instance;
}

void ShaderBase::DiscardShaderInstance(const RefPtr<CoreGraphics::ShaderInstance>& instance) {
    // The local reference keeps the instance alive through Cleanup and the erase, even when the
    // caller's reference is the list entry itself.
    RefPtr<CoreGraphics::ShaderInstance> keep = instance;
    keep->Cleanup();
    // Only the first matching entry is erased; an unlisted instance is still cleaned up.
    for (int32_t i = 0; i < instances_.Size(); i++) {
        if (instances_[i] == keep) {
            instances_.EraseIndex(i);
            break;
        }
    }
}

}  // namespace Base
