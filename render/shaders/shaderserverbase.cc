/*
 * Reads the shader dictionary, one resource id per line, and at Open loads every listed shader
 * synchronously, keeping them by id. Instances come from CreateShaderInstance; if "shd:shared" is
 * listed, one instance of it is kept as the shared instance. Close discards that instance, unloads
 * every shader and empties the map.
 */
#include "render/shaders/shaderserverbase.h"

#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "io/textreader.h"
#include "render/shaders/streamshaderloader.h"

VANTRIS_IMPLEMENT_CLASS(Base::ShaderServerBase, "SSRV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Base::ShaderServerBase)

namespace Base {

ShaderServerBase::ShaderServerBase() : isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

ShaderServerBase::~ShaderServerBase() { VANTRIS_DESTRUCT_SINGLETON }

bool ShaderServerBase::Open() {
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI("shd:shaders.dic"));
    RefPtr<IO::TextReader> reader = IO::TextReader::Create();
    reader->SetStream(stream);
    if (!reader->Open()) Error("ShaderServerBase: Failed to open shader dictionary!\n");
    Array<String> lines = reader->ReadAllLines();
    reader->Close();
    reader = nullptr;
    for (int32_t i = 0; i < lines.Size(); i++) {
        const String& id = lines[i];
        RefPtr<CoreGraphics::Shader> shader = CoreGraphics::Shader::Create();
        shader->SetResourceId(id);
        shader->SetLoader(CoreGraphics::StreamShaderLoader::Create());
        // Synchronous loading makes the state check below meaningful as soon as Load returns.
        shader->SetAsyncEnabled(false);
        shader->Load();
        if (shader->GetState() != Resources::Resource::Loaded) Error("Failed to load shader '%s'!", id.AsCharPtr());
        // The loader is only needed for the load, so it is dropped afterwards.
        shader->SetLoader(nullptr);
        shaders_.Add(id, shader);
    }
    // Placed after the loop, since the shared shader must already be in the map for
    // CreateShaderInstance to find it.
    if (shaders_.Contains("shd:shared")) sharedInstance_ = CreateShaderInstance("shd:shared");
    isOpen_ = true;
    return true;
}

void ShaderServerBase::Close() {
    // The shared instance is discarded before the shaders are unloaded, so it leaves its shader's
    // instance list while the map still holds that shader.
    if (sharedInstance_) {
        sharedInstance_->Discard();
        sharedInstance_ = nullptr;
    }
    for (int32_t i = 0; i < shaders_.Size(); i++) shaders_.ValueAtIndex(i)->Unload();
    shaders_.Clear();
    isOpen_ = false;
}

// The returned instance is also listed on its shader until it is discarded.
RefPtr<CoreGraphics::ShaderInstance> ShaderServerBase::CreateShaderInstance(const String& id) {
    const int32_t index = shaders_.FindIndex(id);
    if (index == -1) Error("ShaderServer: shader '%s' not found!", id.AsCharPtr());
    return shaders_.ValueAtIndex(index)->CreateShaderInstance();
}

}  // namespace Base
