/*
 * Loads a particle effect resource from tagged file data and draws it into the UI vertex stream.
 * ParseDataTag takes one tag at a time: the counts tag sizes the parallel tables textures_ and
 * libraryTextures_, texture tags fill textures_ with managed textures, and the emitter-image tag
 * loads the emitter through the Magic library, after which the library's texture values are read
 * into libraryTextures_. The counts tag must come first for the entries of the others to be kept.
 * Render draws only once every texture frame is loaded, and Duplicate and Unload keep the
 * textures' client counts balanced.
 */
#include "uirender/magicparticle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/core/debug.h"
#include "platform/particles/magicparticles.h"
#include "render/device/texture.h"
#include "render/resources/resourcemanager.h"
#include "uirender/magicserver.h"

VANTRIS_IMPLEMENT_CLASS(MagicParticle, "MPRC", Resources::Resource)

namespace {

// Tags of the effect file, named by their four characters (most significant byte first).
constexpr uint32_t TagTextureCounts = 0x4D544354;  // MTCT
constexpr uint32_t TagTexture = 0x50545452;        // PTTR
constexpr uint32_t TagEmitterImage = 0x50544252;   // PTBR

// Limits that no real effect reaches; larger counts mark a damaged file.
constexpr uint32_t MaxParticleTypes = 256;
constexpr uint32_t MaxFrames = 4096;

/// Bytes left in the reader's stream (the loader reads without mapping).
int64_t BytesLeft(IO::BinaryReader& reader) {
    const RefPtr<IO::Stream>& stream = reader.GetStream();
    const int64_t left = int64_t(stream->GetSize()) - int64_t(stream->GetPosition());
    return left > 0 ? left : 0;
}

// Unpacks the tag into its four characters, most significant byte first, for the unknown-tag
// message.
String TagName(uint32_t tag) {
    char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    return String(name);
}

/// Writes particles `first` to `first + quads - 1` as quads of six vertices, their corners
/// through the letterbox mapping. Without spin every angle is 0: its cosine 1, its sine 0.
template <bool Turning>
void WriteQuads(const MAGIC_PARTICLE_ARRAYS& particles, uint32_t first, uint32_t quads, const UIPixelMapper& mapper,
                float depth, UIVertex* __restrict v) {
    constexpr float toUnit = 1.0f / 255.0f;
    for (uint32_t i = first; i < first + quads; i++, v += 6) {
        // Colour is packed ARGB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about
        // 0.5.
        const uint32_t argb = particles.color[i];
        const float4 colour(float((argb >> 16) & 0xFF) * toUnit, float((argb >> 8) & 0xFF) * toUnit,
                            float(argb & 0xFF) * toUnit, float(argb >> 24) * toUnit);
        const float half = particles.size[i] * 0.5f;
        float c = half, s = 0.0f * half;
        if constexpr (Turning) {
            c = std::cos(particles.angle[i]) * half;
            s = std::sin(particles.angle[i]) * half;
        }
        float corners[8];
        Magic_SquareCorners(particles.x[i], particles.y[i], c, s, corners);
        float px[4], py[4];
        for (int32_t k = 0; k < 4; k++) {
            px[k] = mapper.X(corners[2 * k], corners[2 * k + 1]);
            py[k] = mapper.Y(corners[2 * k], corners[2 * k + 1]);
        }
        // Two triangles, corners 1-2-0 and 2-3-0, share corners 0 and 2 and cover the square; each
        // shared corner keeps the same texture coordinate in both.
        v[0].Set(px[1], py[1], depth, colour, 0.0f, 0.0f);
        v[1].Set(px[2], py[2], depth, colour, 0.0f, 1.0f);
        v[2].Set(px[0], py[0], depth, colour, 1.0f, 0.0f);
        v[3].Set(px[2], py[2], depth, colour, 0.0f, 1.0f);
        v[4].Set(px[3], py[3], depth, colour, 1.0f, 1.0f);
        v[5].Set(px[0], py[0], depth, colour, 1.0f, 0.0f);
    }
}

}  // namespace

MagicParticle::MagicParticle() : emitter_(0), positionMode_(0), loopMode_(1) {}

MagicParticle::~MagicParticle() {
    if (emitter_ != 0) Magic_UnloadEmitter(emitter_);
}

void MagicParticle::SetRelativePosition(float x, float y) {
    // Relative coordinates are scaled into the emitter's space: 0.5, 0.5 becomes 512, 384. Before
    // an emitter is loaded the call does nothing.
    if (emitter_ != 0) Magic_SetEmitterPosition(emitter_, x * 1024.0f, y * 768.0f);
}

// The library takes milliseconds: 0.016 seconds is passed as 16.
bool MagicParticle::Update(double seconds) { return Magic_Update(emitter_, seconds * 1000.0); }

bool MagicParticle::ParseDataTag(uint32_t tag, IO::BinaryReader& reader, const String& fileName) {
    const char* file = fileName.AsCharPtr();
    switch (tag) {
        case TagTextureCounts: {
            const uint32_t types = reader.ReadUInt();
            // Each declared type needs at least its 4-byte frame count, so 3 types with 10 bytes
            // left (12 > 10) are rejected before any table is touched.
            if (types > MaxParticleTypes || int64_t(types) * 4 > BytesLeft(reader)) {
                Warning("MagicParticle: '%s' declares %u particle types, more than the file holds\n", file, types);
                return false;
            }
            // A second counts tag replaces the tables rather than adding to them.
            textures_.Clear();
            libraryTextures_.Clear();
            for (uint32_t t = 0; t < types; t++) {
                const uint32_t frames = reader.ReadUInt();
                if (frames > MaxFrames) {
                    Warning("MagicParticle: '%s' declares %u texture frames for type %u\n", file, frames, t);
                    // Both tables are cleared so no half-built table stays behind.
                    textures_.Clear();
                    libraryTextures_.Clear();
                    return false;
                }
                Array<RefPtr<Resources::ManagedTexture>> row;
                Array<uint32_t> values;
                // Each frame starts with no texture and a library value of 0; the two tables keep
                // one shape, type by frame.
                for (uint32_t f = 0; f < frames; f++) {
                    row.Append(nullptr);
                    values.Append(0);
                }
                textures_.Append(row);
                libraryTextures_.Append(values);
            }
            return true;
        }
        case TagTexture: {
            const uint32_t type = reader.ReadUInt();
            const uint32_t frame = reader.ReadUInt();
            const String name = reader.ReadString();
            // A texture tag that comes before the counts tag meets an empty table and is rejected.
            if (type >= uint32_t(textures_.Size()) || frame >= uint32_t(textures_[int32_t(type)].Size())) {
                Warning("MagicParticle: '%s' names texture frame %u of type %u outside its texture table\n", file,
                        frame, type);
                return false;
            }
            RefPtr<Resources::ManagedTexture>& slot = textures_[int32_t(type)][int32_t(frame)];
            if (slot) return true;  // a frame named twice keeps its first texture
            const String id = "textures:" + name + ".jpg";
            // Made through the resource manager when it has a texture mapper; otherwise a
            // standalone managed texture with one client, which Unload later releases by its
            // client count.
            if (Resources::ResourceManager::HasInstance() &&
                Resources::ResourceManager::Instance()->HasMapper(CoreGraphics::Texture::RTTI)) {
                RefPtr<Resources::ManagedResource> managed =
                    Resources::ResourceManager::Instance()->CreateManagedResource(CoreGraphics::Texture::RTTI, id);
                slot = static_cast<Resources::ManagedTexture*>(managed.Get());
            } else {
                slot = Resources::ManagedTexture::Create();
                slot->SetResourceId(id);
                slot->SetClientCount(1);
            }
            return true;
        }
        case TagEmitterImage: {
            const uint32_t size = reader.ReadUInt();
            // Checked before allocating, so a damaged size never allocates more than the stream
            // still holds.
            if (int64_t(size) > BytesLeft(reader)) {
                Warning("MagicParticle: '%s' has an emitter image of %u bytes but only %lld are left\n", file, size,
                        (long long)BytesLeft(reader));
                return false;
            }
            std::vector<uint8_t> image(size);
            if (size > 0) reader.ReadRawData(image.data(), int32_t(size));
            LoadEmitter(image.data(), image.size());
            return true;
        }
        default:
            Error("MagicParticle::ParseDataTag: unknown data tag '%s' in '%s'!", TagName(tag).AsCharPtr(), file);
    }
}

void MagicParticle::LoadEmitter(const void* image, size_t size) {
    HM_FILE file = 0;
    if (Magic_OpenFileInMemory(image, size, &file)) {
        MAGIC_FIND_DATA find;
        // Only the first emitter entry of the in-memory file is loaded; the file is closed whether
        // or not one was found.
        const char* entry = Magic_FindFirst(file, &find, MAGIC_FIND_ALL);
        while (entry) {
            if (find.type & MAGIC_EMITTER) {
                Magic_LoadEmitter(file, entry, &emitter_);
                break;
            }
            entry = Magic_FindNext(file, &find);
        }
        Magic_CloseFile(file);
    }
    // emitter_ starts at 0, so it stays 0 when the file did not open or held no emitter, and
    // Render then draws nothing.
    if (emitter_ == 0) {
        Print("Can't load particle: %s", GetResourceId().AsCharPtr());
        return;
    }
    // Setup and the start position need the loaded emitter, and LoadTextures reads its particle
    // types.
    SetupEmitter();
    Magic_SetEmitterPosition(emitter_, 512.0f, 512.0f);
    LoadTextures();
}

void MagicParticle::SetupEmitter() {
    Magic_SetInterpolationMode(emitter_, true);
    Magic_SetEmitterPositionMode(emitter_, positionMode_);
    Magic_SetLoopMode(emitter_, loopMode_);
}

void MagicParticle::LoadTextures() {
    const int32_t types = Magic_GetParticlesTypeCount(emitter_);
    for (int32_t i = 0; i < types; i++) {
        // Magic_GetTextureCount and Magic_GetTexture act on the locked type, so each lock is
        // paired with the unlock below.
        Magic_LockParticlesType(emitter_, i);
        const int32_t frames = Magic_GetTextureCount();
        for (int32_t j = 0; j < frames; j++) {
            // The effect's own frames beyond the file's texture table are not drawn.
            if (i < libraryTextures_.Size() && j < libraryTextures_[i].Size())
                libraryTextures_[i][j] = Magic_GetTexture(j);
        }
        Magic_UnlockParticlesType();
    }
}

RefPtr<MagicParticle> MagicParticle::Duplicate() {
    if (emitter_ == 0) return nullptr;
    RefPtr<MagicParticle> copy = MagicParticle::Create();
    Magic_DuplicateEmitter(emitter_, &copy->emitter_);
    copy->loopMode_ = loopMode_;
    copy->positionMode_ = positionMode_;
    // The copy shares the texture objects, so each gets one more client below and each copy's
    // Unload gives back its own count.
    copy->textures_ = textures_;
    copy->SetupEmitter();
    // Copied before LoadTextures, which writes only into entries the table already has.
    copy->libraryTextures_ = libraryTextures_;
    copy->LoadTextures();
    for (int32_t t = 0; t < textures_.Size(); t++)
        for (int32_t f = 0; f < textures_[t].Size(); f++)
            if (textures_[t][f]) textures_[t][f]->IncrClientCount();
    return copy;
}

void MagicParticle::ChangeImage(int32_t a, int32_t b, int32_t c, int32_t) {
    const int32_t types = Magic_GetParticlesTypeCount(emitter_);
    for (int32_t i = 0; i < types; i++) Magic_ChangeImage(emitter_, -1, uint32_t(a), uint32_t(b), uint32_t(c), 1);
}

void MagicParticle::Unload() {
    for (int32_t t = 0; t < textures_.Size(); t++)
        for (int32_t f = 0; f < textures_[t].Size(); f++) {
            const RefPtr<Resources::ManagedTexture>& texture = textures_[t][f];
            if (!texture) continue;
            // A texture the manager holds is discarded through it; a standalone one loses the
            // client count it was created or duplicated with.
            if (Resources::ResourceManager::HasInstance() &&
                Resources::ResourceManager::Instance()->HasManagedResource(texture->GetResourceId()))
                Resources::ResourceManager::Instance()->DiscardManagedResource(texture.Get());
            else
                texture->DecrClientCount();
        }
    textures_.Clear();
    if (emitter_ != 0) Magic_UnloadEmitter(emitter_);
    // Zeroed so the destructor does not unload the emitter a second time.
    emitter_ = 0;
    Resources::Resource::Unload();
}

int32_t MagicParticle::Render(UIVertexStream& stream, float depth, const matrix44& transform) {
    // Nothing is drawn until every texture frame has loaded, so the effect never appears with some
    // frames missing.
    if (emitter_ == 0) return 0;
    for (int32_t t = 0; t < textures_.Size(); t++)
        for (int32_t f = 0; f < textures_[t].Size(); f++)
            if (!textures_[t][f] || textures_[t][f]->GetState() != Resources::Resource::Loaded) return 0;

    Magic::MagicServer* server = Magic::MagicServer::HasInstance() ? Magic::MagicServer::Instance() : nullptr;
    // Static so the reference chosen below stays valid when there is no server.
    static const RefPtr<CoreGraphics::ShaderInstance> noShader;
    const UIPixelMapper mapper(transform, -1.0f);
    int32_t count = 0;
    // Types are drawn from the last to the first, each starting with a batch break.
    for (int32_t t = Magic_GetParticlesTypeCount(emitter_) - 1; t >= 0; t--) {
        Magic_LockParticlesType(emitter_, t);
        const RefPtr<CoreGraphics::ShaderInstance>& shader =
            server ? (Magic_IsIntensive() ? server->GetIntenseShader() : server->GetNormalShader()) : noShader;
        stream.BreakBatch();
        MAGIC_PARTICLE_ARRAYS particles;
        Magic_GetParticleArrays(&particles);
        // Each run of particles with one texture frame goes into the stream in pieces that
        // fit the room left, so a batch breaks only where the frame changes or the stream
        // flushes.
        for (uint32_t first = 0; first < particles.count;) {
            const uint32_t frame = particles.frame[first];
            uint32_t end = first + 1;
            while (end < particles.count && particles.frame[end] == frame) end++;
            // A frame outside the file's texture table has no picture: not drawn.
            if (t < textures_.Size() && frame < uint32_t(textures_[t].Size())) {
                const RefPtr<Resources::ManagedTexture>& texture = textures_[t][int32_t(frame)];
                while (first < end) {
                    // Example with capacity 600: 594 vertices written leave room for 1 quad; at
                    // 600 the room is 0 and a full 100 quads are reserved. A run of 250 quads on
                    // an empty stream goes in as 100, 100 and 50.
                    const int32_t room = (stream.GetCapacity() - stream.GetVertexCount()) / 6;
                    // No room left: the reservation flushes and starts on an empty stream.
                    const int32_t fits = std::max(room > 0 ? room : stream.GetCapacity() / 6, 1);
                    const uint32_t quads = std::min(end - first, uint32_t(fits));
                    UIVertex* v = stream.Reserve(int32_t(quads) * 6, texture, shader);
                    if (particles.turning)
                        WriteQuads<true>(particles, first, quads, mapper, depth, v);
                    else
                        WriteQuads<false>(particles, first, quads, mapper, depth, v);
                    first += quads;
                    // Vertices are counted, six per quad, and this total is what Render returns.
                    count += int32_t(quads) * 6;
                }
            }
            // Jumps past the run whether it was drawn or skipped.
            first = end;
        }
        Magic_UnlockParticlesType();
    }
    return count;
}
