// The platform-neutral level of the shader server: loads every shader of "shd:shaders.dic"
// once at set-up, keeps them by resource id, hands out instances, and owns the process's
// feature-name table.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "render/shaders/shader.h"
#include "render/shaders/shaderfeature.h"
#include "render/shaders/shaderinstance.h"

namespace Base {

class ShaderServerBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ShaderServerBase)
    VANTRIS_DECLARE_SINGLETON(ShaderServerBase)

public:

    ShaderServerBase();
    ~ShaderServerBase() override;

    bool Open();
    void Close();
    bool IsOpen() const { return isOpen_; }
    bool HasShader(const String& id) const { return shaders_.Contains(id); }
    /// An unknown id is a fatal error.
    RefPtr<CoreGraphics::ShaderInstance> CreateShaderInstance(const String& id);
    CoreGraphics::ShaderFeature::Mask FeatureStringToMask(const String& text) { return features_.StringToMask(text); }
    String FeatureMaskToString(CoreGraphics::ShaderFeature::Mask mask) const { return features_.MaskToString(mask); }
    const RefPtr<CoreGraphics::ShaderInstance>& GetSharedShaderInstance() const { return sharedInstance_; }
    int32_t GetNumShaders() const { return shaders_.Size(); }
    /// Every loaded shader by resource id (the UI renderer unloads them when the device is lost).
    const SortedMap<String, RefPtr<CoreGraphics::Shader>>& GetAllShaders() const { return shaders_; }

protected:
    CoreGraphics::ShaderFeature features_;
    SortedMap<String, RefPtr<CoreGraphics::Shader>> shaders_;
    RefPtr<CoreGraphics::ShaderInstance> sharedInstance_;
    bool isOpen_;
};

}  // namespace Base
