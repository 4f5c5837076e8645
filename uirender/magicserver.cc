/*
 * Keeps one loaded effect per name as a template and hands each caller a duplicate of it. Open
 * creates the two shaders when a shader server is open, and Close unloads every cached effect and
 * discards the shaders. CreateParticle loads a name synchronously on first use, then applies the
 * position mode, loop mode and image settings to the cached effect before duplicating it. Each
 * caller therefore gets its own emitter that carries those settings.
 */
#include "uirender/magicserver.h"

#include "foundation/core/debug.h"
#include "platform/particles/magicparticles.h"
#include "render/shaders/shaderserver.h"
#include "uirender/magicparticleloader.h"

VANTRIS_IMPLEMENT_CLASS(Magic::MagicServer, "MSRV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Magic::MagicServer)

namespace Magic {

MagicServer::MagicServer() : isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

MagicServer::~MagicServer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void MagicServer::Open() {
    isOpen_ = true;
    // Without an open shader server the server still opens, but both shader getters answer null.
    if (CoreGraphics::ShaderServer::HasInstance() && CoreGraphics::ShaderServer::Instance()->IsOpen()) {
        normalShader_ = CoreGraphics::ShaderServer::Instance()->CreateShaderInstance("shd:q2dparticle_norm");
        intenseShader_ = CoreGraphics::ShaderServer::Instance()->CreateShaderInstance("shd:q2dparticle_intense");
    }
}

void MagicServer::Close() {
    // Each cached effect is unloaded before the map is cleared, even where an element still holds
    // a reference to it.
    for (int32_t i = 0; i < particles_.Size(); i++) particles_.ValueAtIndex(i)->Unload();
    particles_.Clear();
    for (RefPtr<CoreGraphics::ShaderInstance>* shader : {&normalShader_, &intenseShader_}) {
        // A shader that is set but no longer valid is only dropped, not discarded.
        if (*shader && (*shader)->IsValid()) (*shader)->Discard();
        *shader = nullptr;
    }
    isOpen_ = false;
}

RefPtr<MagicParticle> MagicServer::CreateParticle(const String& name, uint8_t loopMode, uint8_t positionMode,
                                                  const int32_t params[6]) {
    if (!particles_.Contains(name)) {
        RefPtr<MagicParticle> particle = MagicParticle::Create();
        particle->SetResourceId("particles:" + name + ".mpt");
        particle->SetLoader(MagicParticleLoader::Create());
        // Synchronous, so the state check below sees the finished load.
        particle->SetAsyncEnabled(false);
        particle->Load();
        if (particle->GetState() != Resources::Resource::Loaded)
            Error("Q2DEntity: failed to load particle '%s'!\n", name.AsCharPtr());
        // The loader is dropped once the file is read, so the cached effect is not loaded through
        // it again.
        particle->SetLoader(nullptr);
        particles_.Add(name, particle);
    }
    MagicParticle* loaded = particles_[name].Get();
    // The emitter is told only when the mode changes, and only when one was loaded (0 means none).
    if (positionMode != loaded->GetPositionMode()) {
        loaded->SetPositionMode(positionMode);
        if (loaded->GetEmitter() != 0) Magic_SetEmitterPositionMode(loaded->GetEmitter(), positionMode);
    }
    loaded->SetLoopMode(loopMode);
    // Applied to the cached template just before Duplicate, so the copy carries these settings;
    // only params[2] to params[5] reach it.
    loaded->ChangeImage(params[2], params[3], params[4], params[5]);
    RefPtr<MagicParticle> copy = loaded->Duplicate();
    // A null copy is reported and still returned to the caller.
    if (!copy) Print("Can't load particle: %s", name.AsCharPtr());
    return copy;
}

void MagicServer::ChangeImage(const String& name, int32_t a, int32_t b, int32_t c, int32_t d) {
    if (!particles_.Contains(name)) {
        Print("can't find particle or it's not created yet \n");
        return;
    }
    // Changes the cached template; emitters duplicated from it afterwards carry the new image.
    particles_[name]->ChangeImage(a, b, c, d);
}

}  // namespace Magic
