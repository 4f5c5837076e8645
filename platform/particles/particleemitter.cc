#include "platform/particles/particleemitter.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/scalar.h"

namespace Platform::Particles {

namespace {

// A smooth update simulates long frames in steps of at most this many milliseconds; a
// frame longer than kMaxSteps steps (a stall) is simulated in kMaxSteps longer steps.
constexpr float kSmoothStep = 1000.0f / 60.0f;
constexpr int kMaxSteps = 120;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

uint8_t Channel(uint32_t argb, int shift) { return uint8_t(argb >> shift); }

uint32_t Multiply(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= uint32_t((Channel(a, shift) * Channel(b, shift) + 127) / 255) << shift;
    return out;
}

// The motion of one step over parallel arrays; answers how many particles reached the end
// of their life. Dead ones are moved too (they are dropped afterwards): no branch inside.
size_t Move(size_t count, float milliseconds, float seconds, float pullX, float pullY, float turn, float sizeStart,
            float sizeChange, float* __restrict x, float* __restrict y, float* __restrict vx, float* __restrict vy,
            float* __restrict age, const float* __restrict life, float* __restrict angle, float* __restrict size,
            float* __restrict fraction) {
    size_t dead = 0;
    for (size_t i = 0; i < count; i++) {
        const float lived = age[i] + milliseconds;
        age[i] = lived;
        dead += lived >= life[i] ? 1 : 0;
        vx[i] += pullX;
        vy[i] += pullY;
        x[i] += vx[i] * seconds;
        y[i] += vy[i] * seconds;
        angle[i] += turn;
        const float part = lived / life[i];
        fraction[i] = part;
        size[i] = sizeStart + sizeChange * part;
    }
    return dead;
}

// The colour over the life: each channel from its start to its end, rounded; the ends
// exactly at 0 and 1 (and past them).
void Blend(size_t count, const float from[4], const float change[4], const float* __restrict fraction,
           uint32_t* __restrict colour) {
    const float b0 = from[0], g0 = from[1], r0 = from[2], a0 = from[3];
    const float db = change[0], dg = change[1], dr = change[2], da = change[3];
    for (size_t i = 0; i < count; i++) {
        const float f = fraction[i] > 0.0f ? (fraction[i] < 1.0f ? fraction[i] : 1.0f) : 0.0f;
        // Between the ends every channel stays within 0 to 255: no clamping needed.
        colour[i] = uint32_t(int(b0 + db * f + 0.5f)) | uint32_t(int(g0 + dg * f + 0.5f)) << 8 |
                    uint32_t(int(r0 + dr * f + 0.5f)) << 16 | uint32_t(int(a0 + da * f + 0.5f)) << 24;
    }
}

}  // namespace

ParticleEmitter::ParticleEmitter(const EffectEntryDesc& effect, uint32_t seed)
    : effect_(effect), random_(seed != 0 ? seed : 0x9E3779B9u) {
    types_.resize(effect.types.size());
    for (size_t i = 0; i < types_.size(); i++) {
        TypeState& type = types_[i];
        const ParticleTypeDesc& t = type.desc = effect.types[i];
        for (int c = 0; c < 4; c++) {
            type.colourFrom[c] = float(Channel(t.colourStart, 8 * c));
            type.colourChange[c] = float(Channel(t.colourEnd, 8 * c)) - type.colourFrom[c];
        }
        type.sizeChange = t.sizeEnd - t.sizeStart;
        Reserve(type);
    }
}

void ParticleEmitter::Reserve(TypeState& type) {
    // Room for the most particles that can live at once, so that a count reaching a new
    // high now and then never moves the arrays while the effect runs: the births over the
    // longest life and one more step (steps up to a second), never beyond the type's bound.
    const ParticleTypeDesc& t = type.desc;
    const double most = std::ceil(double(std::max(t.rate, 0.0f)) * (double(std::max(t.lifeMax, t.lifeMin)) + 1000.0) /
                                  1000.0) + 2.0;
    const size_t room = most < double(t.maxParticles) ? size_t(most) : size_t(t.maxParticles);
    for (auto* field : {&type.x, &type.y, &type.vx, &type.vy, &type.age, &type.life, &type.angle, &type.size,
                        &type.fraction})
        field->reserve(room);
    type.colour.reserve(room);
    type.frame.reserve(room);
}

float ParticleEmitter::Random01() {
    // xorshift32: cheap, deterministic for a given seed.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return float(random_ >> 8) * (1.0f / 16777216.0f);
}

bool ParticleEmitter::Update(double milliseconds) {
    if (milliseconds > 0) {
        int steps = 1;
        // A frame of exactly one step (1/60 s, given in double) is one step, not two.
        if (smooth_) steps = std::clamp(ClampToInt(std::ceil(milliseconds / kSmoothStep - 1e-4)), 1, kMaxSteps);
        float step = float(milliseconds / steps);
        for (int i = 0; i < steps; i++) Step(step);
    }
    return Alive();
}

bool ParticleEmitter::Alive() const {
    if (loop_ || time_ < effect_.duration) return true;
    for (const TypeState& t : types_)
        if (!t.x.empty()) return true;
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
    const uint32_t birthColour = tint_ == 0xFFFFFFFF ? t.colourStart : Multiply(t.colourStart, tint_);
    while (type.births >= 1.0 - 1e-6) {  // the tolerance absorbs rounding of split frames
        type.births -= 1.0;
        if (type.x.size() >= t.maxParticles) continue;
        // The draws in this order: position, frame, speed, direction, life.
        type.x.push_back(x_ + (Random01() - 0.5f) * t.areaWidth);
        type.y.push_back(y_ + (Random01() - 0.5f) * t.areaHeight);
        type.frame.push_back(t.frameRate > 0 ? 0 : std::min(uint32_t(Random01() * t.frames), t.frames - 1));
        const float speed = t.speedMin + (t.speedMax - t.speedMin) * Random01();
        const float direction = (t.direction + (Random01() - 0.5f) * t.spread) * kDegrees;
        type.vx.push_back(std::cos(direction) * speed);
        type.vy.push_back(std::sin(direction) * speed);
        type.age.push_back(0);
        type.life.push_back(t.lifeMin + (t.lifeMax - t.lifeMin) * Random01());
        type.angle.push_back(0);
        type.size.push_back(t.sizeStart);
        type.colour.push_back(birthColour);
        type.fraction.push_back(0);
    }
}

void ParticleEmitter::Age(TypeState& type, float milliseconds) {
    const size_t count = type.x.size();
    if (count == 0) return;
    const ParticleTypeDesc& t = type.desc;
    const float seconds = milliseconds / 1000.0f;
    const size_t dead = Move(count, milliseconds, seconds, t.gravityX * seconds, t.gravityY * seconds,
                             t.spin * kDegrees * seconds, t.sizeStart, type.sizeChange, type.x.data(), type.y.data(),
                             type.vx.data(), type.vy.data(), type.age.data(), type.life.data(), type.angle.data(),
                             type.size.data(), type.fraction.data());
    Shade(type);
    if (t.frameRate > 0) {
        const float* age = type.age.data();
        uint32_t* frame = type.frame.data();
        for (size_t i = 0; i < count; i++) frame[i] = uint32_t(ClampToInt(age[i] / 1000.0f * t.frameRate)) % t.frames;
    }
    if (dead > 0) DropDead(type);
}

void ParticleEmitter::Shade(TypeState& type) const {
    const size_t count = type.x.size();
    uint32_t* colour = type.colour.data();
    Blend(count, type.colourFrom, type.colourChange, type.fraction.data(), colour);
    if (tint_ != 0xFFFFFFFF)
        for (size_t i = 0; i < count; i++) colour[i] = Multiply(colour[i], tint_);
}

void ParticleEmitter::DropDead(TypeState& type) {
    // Dead particles are dropped in place, keeping the others in birth order.
    const size_t count = type.x.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; i++) {
        if (type.age[i] >= type.life[i]) continue;
        if (kept != i) {
            type.x[kept] = type.x[i];
            type.y[kept] = type.y[i];
            type.vx[kept] = type.vx[i];
            type.vy[kept] = type.vy[i];
            type.age[kept] = type.age[i];
            type.life[kept] = type.life[i];
            type.angle[kept] = type.angle[i];
            type.size[kept] = type.size[i];
            type.colour[kept] = type.colour[i];
            type.frame[kept] = type.frame[i];
        }
        kept++;
    }
    for (auto* field : {&type.x, &type.y, &type.vx, &type.vy, &type.age, &type.life, &type.angle, &type.size,
                        &type.fraction})
        field->resize(kept);
    type.colour.resize(kept);
    type.frame.resize(kept);
}

MAGIC_PARTICLE ParticleEmitter::Particle(int type, size_t index) const {
    const TypeState& t = types_[type];
    return MAGIC_PARTICLE{t.x[index], t.y[index], t.size[index], t.angle[index], t.colour[index], t.frame[index]};
}

MAGIC_PARTICLE_ARRAYS ParticleEmitter::Arrays(int type) const {
    const TypeState& t = types_[type];
    return MAGIC_PARTICLE_ARRAYS{uint32_t(t.x.size()), t.x.data(),      t.y.data(),     t.size.data(),
                                 t.angle.data(),       t.colour.data(), t.frame.data(), t.desc.spin != 0};
}

void ParticleEmitter::SetPosition(float x, float y) {
    if (moveWithEmitter_) {
        const float dx = x - x_, dy = y - y_;
        for (TypeState& type : types_) {
            for (float& px : type.x) px += dx;
            for (float& py : type.y) py += dy;
        }
    }
    x_ = x;
    y_ = y;
}

}  // namespace Platform::Particles
