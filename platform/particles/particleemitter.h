// One running particle effect: births, motion, colour and size over life, texture frames,
// looping and the emitter's position. The particle library's handles lead to these.
// Particles live in parallel arrays per type (one array per field), so that a step runs
// as tight loops over plain floats and the drawing reads them in one pass.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/particles/magiceffectimage.h"
#include "platform/particles/magicparticles.h"

namespace Platform::Particles {

class ParticleEmitter {
public:
    ParticleEmitter(const EffectEntryDesc& effect, uint32_t seed);

    /// Advances by `milliseconds`; false once a non-looping effect has ended (its emission
    /// time is over and no particle lives).
    bool Update(double milliseconds);
    void SetPosition(float x, float y);
    void SetPositionMode(uint8_t mode) { moveWithEmitter_ = mode != 0; }
    void SetLoopMode(uint8_t mode) { loop_ = mode == 1; }
    void SetInterpolation(bool smooth) { smooth_ = smooth; }
    /// 0 is no tint (as white): an image change that leaves the colour unset must not make
    /// every particle transparent.
    void SetTint(uint32_t argb) { tint_ = argb == 0 ? 0xFFFFFFFF : argb; }
    uint32_t Tint() const { return tint_; }

    int TypeCount() const { return int(types_.size()); }
    const ParticleTypeDesc& Type(int type) const { return types_[type].desc; }
    /// Live particles of a type.
    size_t Count(int type) const { return types_[type].x.size(); }
    /// Particle `index` of a type (oldest first) as the walk hands it out.
    MAGIC_PARTICLE Particle(int type, size_t index) const;
    /// The live particles of a type as arrays, valid until the next update or move.
    MAGIC_PARTICLE_ARRAYS Arrays(int type) const;
    const EffectEntryDesc& Effect() const { return effect_; }

private:
    struct TypeState {
        ParticleTypeDesc desc;
        // The colour over the life per channel (blue, green, red, alpha): start and change.
        float colourFrom[4] = {};
        float colourChange[4] = {};
        float sizeChange = 0;
        // The live particles, oldest first.
        std::vector<float> x, y;        // centre, pixels
        std::vector<float> vx, vy;      // pixels per second
        std::vector<float> age, life;   // milliseconds
        std::vector<float> angle;       // radians
        std::vector<float> size;        // edge, pixels
        std::vector<uint32_t> colour;   // ARGB, tinted
        std::vector<uint32_t> frame;
        std::vector<float> fraction;    // scratch of a step: the part of the life lived
        double births = 0;              // fractional births carried to the next step
    };

    static void Reserve(TypeState& type);
    bool Alive() const;
    void Step(float milliseconds);
    void Emit(TypeState& type, float milliseconds);
    void Age(TypeState& type, float milliseconds);
    void Shade(TypeState& type) const;
    static void DropDead(TypeState& type);
    float Random01();

    EffectEntryDesc effect_;
    std::vector<TypeState> types_;
    double time_ = 0;      // milliseconds into the current play
    float x_ = 0, y_ = 0;
    bool moveWithEmitter_ = false;
    bool loop_ = true;
    bool smooth_ = false;
    uint32_t tint_ = 0xFFFFFFFF;
    uint32_t random_;
};

}  // namespace Platform::Particles
