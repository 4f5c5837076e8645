#include "platform/particles/particleemitter.h"

#include <algorithm>
#include <cmath>

namespace Platform::Particles {

namespace {

// A smooth update simulates long frames in steps of at most this many milliseconds; a
// frame longer than kMaxSteps steps (a stall) is simulated in kMaxSteps longer steps.
constexpr float kSmoothStep = 1000.0f / 60.0f;
constexpr int kMaxSteps = 120;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

uint8_t Channel(uint32_t argb, int shift) { return uint8_t(argb >> shift); }

uint32_t Lerp(uint32_t a, uint32_t b, float t) {
    if (!(t > 0.0f)) return a;
    if (t >= 1.0f) return b;
    // Between the ends every channel stays within 0 to 255: no clamping needed.
    auto channel = [&](int shift) {
        const float from = float(Channel(a, shift));
        return uint32_t(int(from + (float(Channel(b, shift)) - from) * t + 0.5f)) << shift;
    };
    return channel(0) | channel(8) | channel(16) | channel(24);
}

uint32_t Multiply(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t((Channel(a, shift) * Channel(b, shift) + 127) / 255) << shift;
    return out;
}

}  // namespace

ParticleEmitter::ParticleEmitter(const EffectEntryDesc& effect, uint32_t seed)
    : effect_(effect), random_(seed != 0 ? seed : 0x9E3779B9u) {
    types_.resize(effect.types.size());
    for (size_t i = 0; i < types_.size(); i++) types_[i].desc = effect.types[i];
}

float ParticleEmitter::Random01() {
    // xorshift32: cheap, deterministic for a given seed.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return float(random_ >> 8) * (1.0f / 16777216.0f);
}

uint32_t ParticleEmitter::Shade(const ParticleTypeDesc& t, float lifeFraction) const {
    uint32_t colour = Lerp(t.colourStart, t.colourEnd, lifeFraction);
    return tint_ == 0xFFFFFFFF ? colour : Multiply(colour, tint_);
}

bool ParticleEmitter::Update(double milliseconds) {
    if (milliseconds > 0) {
        int steps = 1;
        // A frame of exactly one step (1/60 s, given in double) is one step, not two.
        if (smooth_) steps = std::clamp(int(std::ceil(milliseconds / kSmoothStep - 1e-4)), 1, kMaxSteps);
        float step = float(milliseconds / steps);
        for (int i = 0; i < steps; i++) Step(step);
    }
    return Alive();
}

bool ParticleEmitter::Alive() const {
    if (loop_ || time_ < effect_.duration) return true;
    for (const TypeState& t : types_)
        if (!t.particles.empty()) return true;
    return false;
}

void ParticleEmitter::Step(float milliseconds) {
    for (TypeState& type : types_) Age(type, milliseconds);
    // Emission runs while the play lasts; a looping effect starts a new play at its end.
    float emitting = milliseconds;
    if (!loop_) emitting = float(std::clamp(effect_.duration - time_, 0.0, double(milliseconds)));
    if (emitting > 0)
        for (TypeState& type : types_) Emit(type, emitting);
    time_ += milliseconds;
    if (loop_ && time_ >= effect_.duration) time_ = std::fmod(time_, double(effect_.duration));
}

void ParticleEmitter::Emit(TypeState& type, float milliseconds) {
    const ParticleTypeDesc& t = type.desc;
    type.births += double(t.rate) * milliseconds / 1000.0;
    while (type.births >= 1.0 - 1e-6) {  // the tolerance absorbs rounding of split frames
        type.births -= 1.0;
        if (type.particles.size() >= t.maxParticles) continue;
        MAGIC_PARTICLE p;
        p.x = x_ + (Random01() - 0.5f) * t.areaWidth;
        p.y = y_ + (Random01() - 0.5f) * t.areaHeight;
        p.size = t.sizeStart;
        p.angle = 0;
        p.color = Shade(t, 0);
        p.frame = t.frameRate > 0 ? 0 : std::min(uint32_t(Random01() * t.frames), t.frames - 1);
        float speed = t.speedMin + (t.speedMax - t.speedMin) * Random01();
        float direction = (t.direction + (Random01() - 0.5f) * t.spread) * kDegrees;
        Life life;
        life.vx = std::cos(direction) * speed;
        life.vy = std::sin(direction) * speed;
        life.age = 0;
        life.life = t.lifeMin + (t.lifeMax - t.lifeMin) * Random01();
        type.particles.push_back(p);
        type.lives.push_back(life);
    }
}

void ParticleEmitter::Age(TypeState& type, float milliseconds) {
    const ParticleTypeDesc& t = type.desc;
    float seconds = milliseconds / 1000.0f;
    size_t kept = 0;
    // Dead particles are dropped in place, keeping the others in birth order.
    for (size_t i = 0; i < type.particles.size(); i++) {
        Life life = type.lives[i];
        life.age += milliseconds;
        if (life.age >= life.life) continue;
        MAGIC_PARTICLE p = type.particles[i];
        life.vx += t.gravityX * seconds;
        life.vy += t.gravityY * seconds;
        p.x += life.vx * seconds;
        p.y += life.vy * seconds;
        p.angle += t.spin * kDegrees * seconds;
        float fraction = life.age / life.life;
        p.size = t.sizeStart + (t.sizeEnd - t.sizeStart) * fraction;
        p.color = Shade(t, fraction);
        if (t.frameRate > 0) p.frame = uint32_t(life.age / 1000.0f * t.frameRate) % t.frames;
        type.particles[kept] = p;
        type.lives[kept] = life;
        kept++;
    }
    type.particles.resize(kept);
    type.lives.resize(kept);
}

void ParticleEmitter::SetPosition(float x, float y) {
    if (moveWithEmitter_) {
        float dx = x - x_, dy = y - y_;
        for (TypeState& type : types_)
            for (MAGIC_PARTICLE& p : type.particles) {
                p.x += dx;
                p.y += dy;
            }
    }
    x_ = x;
    y_ = y;
}

}  // namespace Platform::Particles
