// One running particle effect: births, motion, colour and size over life, texture frames,
// looping and the emitter's position. The particle library's handles lead to these.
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
    void SetTint(uint32_t argb) { tint_ = argb; }

    int TypeCount() const { return int(types_.size()); }
    const ParticleTypeDesc& Type(int type) const { return types_[type].desc; }
    /// Live particles of a type, oldest first.
    std::vector<MAGIC_PARTICLE>& Particles(int type) { return types_[type].particles; }
    const EffectEntryDesc& Effect() const { return effect_; }

private:
    struct Life {
        float vx, vy;      // pixels per second
        float age, life;   // milliseconds
    };
    struct TypeState {
        ParticleTypeDesc desc;
        std::vector<MAGIC_PARTICLE> particles;
        std::vector<Life> lives;  // parallel to particles
        double births = 0;        // fractional births carried to the next step
    };

    bool Alive() const;
    void Step(float milliseconds);
    void Emit(TypeState& type, float milliseconds);
    void Age(TypeState& type, float milliseconds);
    float Random01();
    uint32_t Shade(const ParticleTypeDesc& t, float lifeFraction) const;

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
