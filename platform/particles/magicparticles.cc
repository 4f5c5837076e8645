// The particle library's entry points over ParticleEmitter: handle tables for files and
// emitters, and the calling thread's locked particle type.
#include "platform/particles/magicparticles.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/particles/particleemitter.h"

using Platform::Particles::EffectEntryDesc;
using Platform::Particles::ParticleEmitter;

namespace {

// One process-wide table guarded by `lock`. Every entry point that touches files or emitters holds
// it for the whole call, so an emitter cannot be erased while an action run by WithEmitter is
// using it.
struct Library {
    std::mutex lock;
    std::unordered_map<HM_FILE, std::vector<EffectEntryDesc>> files;
    std::unordered_map<HM_EMITTER, std::unique_ptr<ParticleEmitter>> emitters;
    uint32_t nextHandle = 1;
    // Emitters created since the library last held none: gives each its own random
    // sequence, and the same sequences again whenever every emitter has been unloaded
    // (a renderer closed and opened anew replays what it showed before).
    uint32_t seeds = 0;

    uint32_t NewHandle() {
        uint32_t handle = nextHandle++;
        // Skips 0 on wrap-around because 0 means no handle.
        if (nextHandle == 0) nextHandle = 1;
        return handle;
    }
    ParticleEmitter* Emitter(HM_EMITTER handle) {
        auto it = emitters.find(handle);
        return it == emitters.end() ? nullptr : it->second.get();
    }
    // Two emitters of the same name still get different seeds because the creation count is mixed
    // in: the first gets hash ^ (1 * constant), the second hash ^ (2 * constant).
    uint32_t NextSeed(const std::string& name) {
        uint32_t seed = 2166136261u;  // FNV-1a of the name, mixed with the creation count
        for (unsigned char c : name) seed = (seed ^ c) * 16777619u;
        return seed ^ (++seeds * 0x9E3779B9u);
    }
};

// Built on first use; the language guarantees it is initialised once even if several threads reach
// it first.
Library& TheLibrary() {
    static Library library;
    return library;
}

// The type locked by this thread and the position of its particle walk.
struct Lock {
    ParticleEmitter* emitter = nullptr;
    int type = -1;
    size_t next = 0;
    MAGIC_PARTICLE current{};  // the record the walk hands out
};
// Read and written without the library lock. Its emitter pointer stays valid only while that
// emitter is loaded.
thread_local Lock tLock;

// Resumes the walk at `index` and returns the first entry whose kind bit is set in data->mode.
// Example: mode MAGIC_EMITTER (2) over [folder, emitter "x"] skips index 0 (1 & 2 is 0), returns
// "x" and sets next to 2. The following call starts at 2 and returns null. The name points into
// the stored entry, so it lasts only until Magic_CloseFile.
const char* FindFrom(HM_FILE file, MAGIC_FIND_DATA* data, uint32_t index) {
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    auto it = lib.files.find(file);
    if (it == lib.files.end() || data == nullptr) return nullptr;
    const auto& entries = it->second;
    for (; index < entries.size(); index++) {
        const EffectEntryDesc& entry = entries[index];
        uint32_t kind = entry.emitter ? MAGIC_EMITTER : MAGIC_FOLDER;
        if ((kind & uint32_t(data->mode)) == 0) continue;
        data->type = kind;
        data->name = entry.name.c_str();
        data->next = index + 1;
        return data->name;
    }
    return nullptr;
}

}  // namespace

bool Magic_OpenFileInMemory(const void* image, size_t size, HM_FILE* file) {
    if (file == nullptr) return false;
    *file = 0;
    std::vector<EffectEntryDesc> entries;
    std::string error;
    // The image is parsed before the library lock is taken, so a large image does not hold up
    // other calls while it is read.
    if (image == nullptr || !Platform::Particles::ReadEffectImage(image, size, entries, error))
        return false;
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    HM_FILE handle = lib.NewHandle();
    lib.files[handle] = std::move(entries);
    *file = handle;
    return true;
}

// The mode is stored in `data` here and reused by Magic_FindNext, so Magic_FindFirst must be
// called first.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode) {
    if (data == nullptr) return nullptr;
    data->mode = mode;
    return FindFrom(file, data, 0);
}

const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data) {
    if (data == nullptr) return nullptr;
    return FindFrom(file, data, data->next);
}

bool Magic_LoadEmitter(HM_FILE file, const char* name, HM_EMITTER* emitter) {
    if (emitter == nullptr) return false;
    *emitter = 0;
    if (name == nullptr) return false;
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    auto it = lib.files.find(file);
    if (it == lib.files.end()) return false;
    // Folders sharing the name are skipped, and the first emitter entry of that name wins. Each
    // load makes a new emitter with its own handle and seed.
    for (const EffectEntryDesc& entry : it->second) {
        if (!entry.emitter || entry.name != name) continue;
        HM_EMITTER handle = lib.NewHandle();
        lib.emitters[handle] = std::make_unique<ParticleEmitter>(entry, lib.NextSeed(entry.name));
        *emitter = handle;
        return true;
    }
    return false;
}

void Magic_CloseFile(HM_FILE file) {
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    lib.files.erase(file);
}

namespace {

// Runs `action` on the emitter of `handle` when it exists.
template <typename Action>
void WithEmitter(HM_EMITTER handle, Action action) {
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    if (ParticleEmitter* emitter = lib.Emitter(handle)) action(*emitter);
}

}  // namespace

void Magic_SetInterpolationMode(HM_EMITTER emitter, bool smooth) {
    WithEmitter(emitter, [&](ParticleEmitter& e) { e.SetInterpolation(smooth); });
}

void Magic_SetEmitterPositionMode(HM_EMITTER emitter, uint8_t mode) {
    WithEmitter(emitter, [&](ParticleEmitter& e) { e.SetPositionMode(mode); });
}

void Magic_SetLoopMode(HM_EMITTER emitter, uint8_t mode) {
    WithEmitter(emitter, [&](ParticleEmitter& e) { e.SetLoopMode(mode); });
}

void Magic_SetEmitterPosition(HM_EMITTER emitter, float x, float y) {
    WithEmitter(emitter, [&](ParticleEmitter& e) { e.SetPosition(x, y); });
}

// Only the first value is used; the other image-change arguments are ignored here.
void Magic_ChangeImage(HM_EMITTER emitter, int, uint32_t a, uint32_t, uint32_t, int) {
    WithEmitter(emitter, [&](ParticleEmitter& e) { e.SetTint(a); });
}

int Magic_GetParticlesTypeCount(HM_EMITTER emitter) {
    int count = 0;
    WithEmitter(emitter, [&](ParticleEmitter& e) { count = e.TypeCount(); });
    return count;
}

bool Magic_LockParticlesType(HM_EMITTER emitter, int type) {
    // Reset first, so a failed lock leaves nothing locked and every lock restarts the walk at
    // particle 0.
    tLock = Lock();
    WithEmitter(emitter, [&](ParticleEmitter& e) {
        if (type >= 0 && type < e.TypeCount()) {
            tLock.emitter = &e;
            tLock.type = type;
        }
    });
    return tLock.emitter != nullptr;
}

int Magic_GetTextureCount() {
    return tLock.emitter ? int(tLock.emitter->Type(tLock.type).frames) : 0;
}

uint32_t Magic_GetTexture(int frame) {
    // The value names the frame; all frames of this library are square.
    return frame >= 0 && frame < Magic_GetTextureCount() ? uint32_t(frame) : 0;
}

bool Magic_IsIntensive() {
    return tLock.emitter && tLock.emitter->Type(tLock.type).intensive;
}

MAGIC_PARTICLE* Magic_GetNextParticle() {
    // Count is read on each call, so the walk ends at however many particles the type holds at
    // that moment.
    if (tLock.emitter == nullptr || tLock.next >= tLock.emitter->Count(tLock.type)) return nullptr;
    tLock.current = tLock.emitter->Particle(tLock.type, tLock.next++);
    return &tLock.current;
}

bool Magic_GetParticleArrays(MAGIC_PARTICLE_ARRAYS* arrays) {
    if (arrays == nullptr) return false;
    if (tLock.emitter == nullptr) {
        *arrays = MAGIC_PARTICLE_ARRAYS{};
        return false;
    }
    *arrays = tLock.emitter->Arrays(tLock.type);
    return true;
}

void Magic_GetParticleRectangle(const MAGIC_PARTICLE* p, uint32_t, float corners[8]) {
    if (p == nullptr || corners == nullptr) return;
    // Half the edge, scaled by the cosine and sine of the angle, gives the offsets. For size 2 and
    // angle 0 the corners are (x+1, y-1), (x-1, y-1), (x-1, y+1) and (x+1, y+1). The texture
    // argument is not used.
    const float half = p->size * 0.5f;
    Magic_SquareCorners(p->x, p->y, std::cos(p->angle) * half, std::sin(p->angle) * half, corners);
}

void Magic_UnlockParticlesType() { tLock = Lock(); }

bool Magic_Update(HM_EMITTER emitter, double milliseconds) {
    bool alive = false;
    // Stays false for an unknown handle, the same as for an ended effect.
    WithEmitter(emitter, [&](ParticleEmitter& e) { alive = e.Update(milliseconds); });
    return alive;
}

bool Magic_DuplicateEmitter(HM_EMITTER emitter, HM_EMITTER* duplicate) {
    if (duplicate == nullptr) return false;
    *duplicate = 0;
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    ParticleEmitter* source = lib.Emitter(emitter);
    if (source == nullptr) return false;
    HM_EMITTER handle = lib.NewHandle();
    const EffectEntryDesc& effect = source->Effect();
    // Built from the source's effect with a fresh seed, so its randomness differs from the
    // source's. Only the tint is carried over from the source here.
    lib.emitters[handle] = std::make_unique<ParticleEmitter>(effect, lib.NextSeed(effect.name));
    // The copy is what gets drawn: it keeps the image change made on the original.
    lib.emitters[handle]->SetTint(source->Tint());
    *duplicate = handle;
    return true;
}

void Magic_UnloadEmitter(HM_EMITTER emitter) {
    Library& lib = TheLibrary();
    std::lock_guard guard(lib.lock);
    auto it = lib.emitters.find(emitter);
    if (it == lib.emitters.end()) return;
    // Clears this thread's lock when it names the emitter, so later locked-type calls see no lock
    // instead of a freed emitter.
    if (tLock.emitter == it->second.get()) tLock = Lock();
    lib.emitters.erase(it);
    if (lib.emitters.empty()) lib.seeds = 0;
}
