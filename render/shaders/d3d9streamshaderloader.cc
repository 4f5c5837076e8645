/*
 * Turns a shader file into an effect. The stream is opened for reading, mapped and parsed into the
 * shader server's effect pool, then compiled when a GPU device exists. The effect is finally moved
 * into the shader resource.
 */
#include "render/shaders/d3d9streamshaderloader.h"

#include "foundation/core/debug.h"
#include "render/device/renderdevice.h"
#include "render/shaders/shader.h"
#include "render/shaders/shaderserver.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9StreamShaderLoader, "D9SL", Resources::StreamResourceLoader)

namespace Direct3D9 {

bool D3D9StreamShaderLoader::SetupResourceFromStream(const RefPtr<IO::Stream>& stream) {
    stream->SetAccessMode(IO::Stream::ReadAccess);
    // A stream that fails to open makes the load fail.
    if (!stream->Open()) return false;
    const size_t size = size_t(stream->GetSize());
    // An empty file is parsed as empty text without mapping, and the unmap below is skipped for it
    // too.
    const char* text = size > 0 ? static_cast<const char*>(stream->Map()) : "";
    std::string error;
    std::unique_ptr<Platform::Effect> effect =
        Platform::Effect::Parse(text, size, CoreGraphics::ShaderServer::Instance()->GetEffectPool(), error);
    // Programs are compiled now, so a broken effect is found at set-up, not while drawing.
    if (effect && CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->GetGpuDevice())
        if (!effect->Compile(*CoreGraphics::RenderDevice::Instance()->GetGpuDevice(), error)) effect.reset();
    // The mapping is released only after parse and compile, which read the mapped text.
    if (size > 0) stream->Unmap();
    stream->Close();
    // A parse or compile failure prints the error text from the parser or compiler and then
    // reports the failure through Error.
    if (!effect) {
        Print("%s: %s\n", resource_->GetResourceId().AsCharPtr(), error.c_str());
        Error("D3D9StreamShaderLoader: failed to load shader '%s'!", resource_->GetResourceId().AsCharPtr());
    }
    static_cast<CoreGraphics::Shader*>(resource_.Get())->SetEffect(std::move(effect));
    return true;
}

}  // namespace Direct3D9
