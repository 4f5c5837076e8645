// The particle-effects library: emitters loaded from an in-memory effect file image,
// updated by elapsed time and read back particle by particle for drawing. The particle
// server and the UI renderer are its only users; all calls come from the main thread.
//
// Files and emitters are 32-bit handles, 0 meaning none. A particle type is "locked" for
// the calls between Magic_LockParticlesType and Magic_UnlockParticlesType (texture
// queries and the particle walk); the lock belongs to the calling thread.
// The effect file image format is described in docs/mpt.md.
#pragma once

#include <cstddef>
#include <cstdint>

using HM_FILE = uint32_t;
using HM_EMITTER = uint32_t;

/// Kinds of entries in an effect file (bit values of MAGIC_FIND_DATA::type).
constexpr uint32_t MAGIC_FOLDER = 1;
constexpr uint32_t MAGIC_EMITTER = 2;

/// Find mode: entries of every kind.
constexpr int MAGIC_FIND_ALL = 3;

/// The record Magic_FindFirst and Magic_FindNext fill: the entry's kind in the first
/// word, its name, and the walk's position.
struct MAGIC_FIND_DATA {
    uint32_t type;
    const char* name;
    uint32_t next;
    int mode;
};

/// One live particle as the walk hands it out. The colour (ARGB: alpha in bits 24 to 31)
/// sits at byte 16 and the texture frame at byte 20; callers read them there.
struct MAGIC_PARTICLE {
    float x, y;        // centre, virtual-screen pixels
    float size;        // edge length, pixels
    float angle;       // rotation, radians
    uint32_t color;    // ARGB
    uint32_t frame;    // texture frame of the locked type
};
static_assert(offsetof(MAGIC_PARTICLE, color) == 16 && offsetof(MAGIC_PARTICLE, frame) == 20);

/// The live particles of the locked type as parallel arrays, oldest first: the values the
/// walk hands out one by one, for drawing them all in one pass. Valid until the emitter is
/// next updated, moved or unloaded.
struct MAGIC_PARTICLE_ARRAYS {
    uint32_t count;
    const float* x;
    const float* y;
    const float* size;
    const float* angle;
    const uint32_t* color;
    const uint32_t* frame;
    bool turning;      // false when the type does not spin: every angle is 0
};

/// The corners of a particle's square around (x, y), given the cosine and sine of its
/// angle times half its edge: top right, top left, bottom left, bottom right.
inline void Magic_SquareCorners(float x, float y, float c, float s, float corners[8]) {
    const float dx[4] = {1, -1, -1, 1};
    const float dy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; i++) {
        corners[2 * i] = x + dx[i] * c - dy[i] * s;
        corners[2 * i + 1] = y + dx[i] * s + dy[i] * c;
    }
}

/// Opens an effect file image of `size` bytes. The image is parsed at once; it may be
/// freed after Magic_CloseFile. False (and *file = 0) for a damaged image.
bool Magic_OpenFileInMemory(const void* image, size_t size, HM_FILE* file);
/// First entry of the file (its name) or null; fills `data`.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
/// Next entry after the one `data` names, or null.
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);
/// Creates an emitter of the named emitter entry; false when there is none.
bool Magic_LoadEmitter(HM_FILE file, const char* name, HM_EMITTER* emitter);
/// Closes the file; emitters loaded from it stay valid.
void Magic_CloseFile(HM_FILE file);

/// Smooth updates: a long frame is simulated in short steps.
void Magic_SetInterpolationMode(HM_EMITTER emitter, bool smooth);
/// Mode 1: live particles move along when the emitter moves; 0: they stay where born.
void Magic_SetEmitterPositionMode(HM_EMITTER emitter, uint8_t mode);
/// Loop mode 1: the effect repeats for ever; 0: it plays once and ends.
void Magic_SetLoopMode(HM_EMITTER emitter, uint8_t mode);
void Magic_SetEmitterPosition(HM_EMITTER emitter, float x, float y);
/// The emitter's tint (ARGB, multiplied into every particle's colour) from the three
/// values of an image change: the first is the tint (0: none), the others are kept for the
/// caller. A duplicate of the emitter starts with its tint.
void Magic_ChangeImage(HM_EMITTER emitter, int type, uint32_t a, uint32_t b, uint32_t c, int flag);

int Magic_GetParticlesTypeCount(HM_EMITTER emitter);
bool Magic_LockParticlesType(HM_EMITTER emitter, int type);
/// Texture frames of the locked type (0 when none is locked).
int Magic_GetTextureCount();
/// A value naming frame `frame` of the locked type, for Magic_GetParticleRectangle.
uint32_t Magic_GetTexture(int frame);
/// Whether the locked type is drawn with additive ("intense") blending.
bool Magic_IsIntensive();
/// The next live particle of the locked type, or null at the end. The record is the
/// library's copy: valid until the next call.
MAGIC_PARTICLE* Magic_GetNextParticle();
/// All live particles of the locked type at once; false (count 0) when none is locked.
bool Magic_GetParticleArrays(MAGIC_PARTICLE_ARRAYS* arrays);
/// The particle's four corners (x, y pairs): top right, top left, bottom left, bottom right.
void Magic_GetParticleRectangle(const MAGIC_PARTICLE* particle, uint32_t texture, float corners[8]);
void Magic_UnlockParticlesType();

/// Advances the emitter by `milliseconds`; false once the effect has ended (never for a
/// looping effect).
bool Magic_Update(HM_EMITTER emitter, double milliseconds);
/// A new, independent emitter of the same effect (no live particles, its own randomness).
bool Magic_DuplicateEmitter(HM_EMITTER emitter, HM_EMITTER* duplicate);
void Magic_UnloadEmitter(HM_EMITTER emitter);
