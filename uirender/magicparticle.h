// One particle effect: the loaded effect of a name (kept by the particle server, never
// drawn) or an element's own emitter duplicated from it. Holds the particle library's
// emitter, the managed texture of every frame of every particle type and the library's
// value for each; updates by the frame time and writes its live particles as quads.
#pragma once

#include <cstdint>

#include "foundation/math/matrix44.h"
#include "foundation/util/array.h"
#include "io/binaryreader.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resource.h"
#include "uirender/uivertexstream.h"

class MagicParticle : public Resources::Resource {
    VANTRIS_DECLARE_CLASS(MagicParticle)

public:
    MagicParticle();
    ~MagicParticle() override;

    void SetRelativePosition(float x, float y);
    uint8_t GetPositionMode() const { return positionMode_; }
    void SetPositionMode(uint8_t mode) { positionMode_ = mode; }
    uint8_t GetLoopMode() const { return loopMode_; }
    void SetLoopMode(uint8_t mode) { loopMode_ = mode; }
    uint32_t GetEmitter() const { return emitter_; }

    /// Advances the emitter; false once the effect has ended.
    bool Update(double seconds);
    /// Writes the live particles (last particle type first) into the stream; answers the
    /// number of vertices written. Nothing while a texture is not loaded.
    int32_t Render(UIVertexStream& stream, float depth, const matrix44& transform);
    void Unload() override;
    void ChangeImage(int32_t a, int32_t b, int32_t c, int32_t d);
    /// An emitter of its own for an element; null without an emitter.
    RefPtr<MagicParticle> Duplicate();

    /// Reads one tagged record of an effect file; false for a damaged record (reported).
    bool ParseDataTag(uint32_t tag, IO::BinaryReader& reader, const String& fileName);
    /// Loads the emitter from the particle library's file image.
    void LoadEmitter(const void* image, size_t size);
    void SetupEmitter();
    void LoadTextures();

    const Array<Array<RefPtr<Resources::ManagedTexture>>>& GetTextures() const { return textures_; }

private:
    uint32_t emitter_;
    Array<Array<RefPtr<Resources::ManagedTexture>>> textures_;
    Array<Array<uint32_t>> libraryTextures_;
    uint8_t positionMode_;
    uint8_t loopMode_;
};

VANTRIS_REGISTER_CLASS(MagicParticle);
