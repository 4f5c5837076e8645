// Builds a shader's effect from its effect file (our text format, docs/effect-format.md)
// in the shader server's pool. Shaders always load synchronously.
#pragma once

#include "render/resources/streamresourceloader.h"

namespace Direct3D9 {

class D3D9StreamShaderLoader : public Resources::StreamResourceLoader {
    VANTRIS_DECLARE_CLASS(D3D9StreamShaderLoader)

    bool CanLoadAsync() const override { return false; }
    bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream) override;
};

}  // namespace Direct3D9
