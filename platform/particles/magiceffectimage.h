// The effect file image: the emitters of one particle effect file, as the particle
// library reads them from memory and the content tool writes them. Layout in docs/mpt.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Particles {

/// How the particles of one type are born, move and look.
struct ParticleTypeDesc {
    uint32_t frames = 1;         // texture frames, 1..256
    bool intensive = false;      // additive blending
    float rate = 10;             // births per second
    uint32_t maxParticles = 100; // live particles at most, 1..100000
    float lifeMin = 1000, lifeMax = 1000;      // milliseconds
    float speedMin = 0, speedMax = 0;          // pixels per second
    float direction = 0, spread = 0;           // degrees, clockwise from +x (y points down)
    float gravityX = 0, gravityY = 0;          // pixels per second squared
    float sizeStart = 8, sizeEnd = 8;          // pixels
    uint32_t colourStart = 0xFFFFFFFF, colourEnd = 0xFFFFFFFF;  // ARGB over the life
    float spin = 0;              // degrees per second
    float frameRate = 0;         // frames per second; 0 keeps one random frame per particle
    float areaWidth = 0, areaHeight = 0;       // birth area centred on the emitter, pixels
};

/// One entry of the file: a folder (no types) or an emitter.
struct EffectEntryDesc {
    bool emitter = true;
    std::string name;
    float duration = 1000;       // milliseconds of emission per play (emitters only)
    std::vector<ParticleTypeDesc> types;
};

constexpr uint32_t kMaxEntries = 256;
constexpr uint32_t kMaxTypes = 16;
constexpr uint32_t kMaxFrames = 256;
constexpr uint32_t kMaxParticles = 100000;

/// Reads an image; false with `error` set when it is damaged (every count, length and
/// value is checked against the data and the limits above).
bool ReadEffectImage(const void* data, size_t size, std::vector<EffectEntryDesc>& entries,
                     std::string& error);
/// Writes the image of `entries` (which must respect the limits).
std::vector<uint8_t> WriteEffectImage(const std::vector<EffectEntryDesc>& entries);

}  // namespace Platform::Particles
