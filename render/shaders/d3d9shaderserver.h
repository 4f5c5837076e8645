// The device level of the shader server: the effect pool every shader is made in.
#pragma once

#include <memory>

#include "platform/display/effect.h"
#include "render/shaders/shaderserverbase.h"

namespace Direct3D9 {

class D3D9ShaderServer : public Base::ShaderServerBase {
    VANTRIS_DECLARE_CLASS(D3D9ShaderServer)
    VANTRIS_DECLARE_SINGLETON(D3D9ShaderServer)

public:

    D3D9ShaderServer();
    ~D3D9ShaderServer() override;

    bool Open();
    void Close();
    Platform::EffectPool* GetEffectPool() const { return effectPool_.get(); }

private:
    std::unique_ptr<Platform::EffectPool> effectPool_;
};

}  // namespace Direct3D9
