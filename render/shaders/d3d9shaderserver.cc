/*
 * Creates the effect pool at open before the base server opens, and destroys it at close before
 * the base closes. Shader loaders parse their effects into this pool.
 */
#include "render/shaders/d3d9shaderserver.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9ShaderServer, "D9SS", Base::ShaderServerBase)
VANTRIS_IMPLEMENT_SINGLETON(Direct3D9::D3D9ShaderServer)

namespace Direct3D9 {

D3D9ShaderServer::D3D9ShaderServer() { VANTRIS_CONSTRUCT_SINGLETON }

D3D9ShaderServer::~D3D9ShaderServer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

bool D3D9ShaderServer::Open() {
    effectPool_ = std::make_unique<Platform::EffectPool>();
    Base::ShaderServerBase::Open();
    return true;
}

void D3D9ShaderServer::Close() {
    effectPool_.reset();
    Base::ShaderServerBase::Close();
}

}  // namespace Direct3D9
