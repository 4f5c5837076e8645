/*
 * Converts between the byte image of an effect file and a list of EffectEntryDesc. ReadEffectImage
 * reads, through ImageReader, a four-byte tag, a version word and an entry count. Then, for each
 * entry, it reads a kind byte and a length-prefixed name, and for emitters a duration, a type
 * count and a fixed run of fields per type, which CheckType validates. WriteEffectImage emits the
 * same fields in the same order through ImageWriter, so a field added to one must be added at the
 * same place in the other. All multi-byte values are little-endian.
 */
#include "platform/particles/magiceffectimage.h"

#include <cmath>
#include <cstring>

namespace Platform::Particles {

namespace {

constexpr char kMagic[4] = {'M', 'G', 'F', 'X'};
constexpr uint32_t kVersion = 1;
constexpr uint8_t kKindFolder = 1;
constexpr uint8_t kKindEmitter = 2;

// Bounds-checked little-endian reads; the first failure sticks.
class ImageReader {
public:
    // The reader does not own `data`, which must stay alive while reading. Once any read fails,
    // every later read fails too and yields zeros, so a caller can read a whole record and test
    // Failed() once.
    ImageReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Bytes(void* out, size_t count) {
        // Written as count > size_ - pos_ rather than pos_ + count > size_ so that a huge count
        // cannot wrap around. pos_ never passes size_, so the subtraction cannot underflow.
        if (failed_ || count > size_ - pos_) {
            failed_ = true;
            return false;
        }
        std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }
    uint32_t U32() {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint16_t U16() {
        uint8_t b[2] = {};
        Bytes(b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }
    uint8_t U8() {
        uint8_t b = 0;
        Bytes(&b, 1);
        return b;
    }
    // NaN and infinity are rejected here, so CheckType's comparisons only ever see finite values.
    // A failed read gives bits 0, which is 0.0f.
    float F32() {
        uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        if (!std::isfinite(value)) failed_ = true;
        return value;
    }
    bool Failed() const { return failed_; }
    size_t Position() const { return pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class ImageWriter {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
    }
    void U16(uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    void U8(uint8_t v) { out.push_back(v); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    std::vector<uint8_t> out;
};

// The checks a loaded type must pass; empty when it is sound.
const char* CheckType(const ParticleTypeDesc& t) {
    if (t.frames < 1 || t.frames > kMaxFrames) return "frame count out of range";
    if (t.maxParticles < 1 || t.maxParticles > kMaxParticles) return "particle limit out of range";
    if (t.rate < 0 || t.rate > 1e6f) return "birth rate out of range";
    // lifeMin must be above zero while lifeMax may equal it; direction, spread, gravity, colours
    // and spin accept any finite value.
    if (t.lifeMin <= 0 || t.lifeMax < t.lifeMin) return "bad particle life";
    if (t.speedMax < t.speedMin) return "bad speed range";
    if (t.sizeStart < 0 || t.sizeEnd < 0) return "negative size";
    if (t.frameRate < 0) return "negative frame rate";
    if (t.areaWidth < 0 || t.areaHeight < 0) return "negative birth area";
    return nullptr;
}

}  // namespace

bool ReadEffectImage(const void* data, size_t size, std::vector<EffectEntryDesc>& entries,
                     std::string& error) {
    // Cleared first. On failure it keeps the entries read in full before the damaged one, since
    // each entry is appended only after all its checks pass.
    entries.clear();
    ImageReader in(static_cast<const uint8_t*>(data), size);
    char magic[4] = {};
    in.Bytes(magic, 4);
    if (in.Failed() || std::memcmp(magic, kMagic, 4) != 0) {
        error = "not an effect image";
        return false;
    }
    if (in.U32() != kVersion) {
        error = "unsupported effect image version";
        return false;
    }
    // The count is checked before any entry is read, so a damaged count cannot make the loop run
    // more than kMaxEntries times.
    uint32_t count = in.U32();
    if (in.Failed() || count > kMaxEntries) {
        error = "entry count out of range";
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        EffectEntryDesc entry;
        uint8_t kind = in.U8();
        uint16_t nameLength = in.U16();
        if (in.Failed() || (kind != kKindFolder && kind != kKindEmitter) || nameLength == 0) {
            // The position is just past the bytes read so far. For the first entry of a sound file
            // it is 15: 4 tag, 4 version, 4 count, 1 kind and 2 length.
            error = "bad entry header at byte " + std::to_string(in.Position());
            return false;
        }
        entry.name.resize(nameLength);
        // An embedded NUL is refused so that the name's c_str() stands for the whole name when it
        // is handed out as a C string.
        if (!in.Bytes(entry.name.data(), nameLength) || entry.name.find('\0') != std::string::npos) {
            error = "bad entry name";
            return false;
        }
        entry.emitter = kind == kKindEmitter;
        if (entry.emitter) {
            entry.duration = in.F32();
            uint32_t types = in.U32();
            if (in.Failed() || entry.duration <= 0 || types < 1 || types > kMaxTypes) {
                error = "bad emitter '" + entry.name + "'";
                return false;
            }
            // Each type takes 77 bytes: 15 floats, 4 words and one byte. An emitter named "a" with
            // one type thus takes 1 + 2 + 1 + 4 + 4 + 77 = 89 bytes, and a file holding only that
            // emitter takes 101.
            entry.types.resize(types);
            for (ParticleTypeDesc& t : entry.types) {
                t.frames = in.U32();
                t.intensive = in.U8() != 0;
                t.rate = in.F32();
                t.maxParticles = in.U32();
                t.lifeMin = in.F32();
                t.lifeMax = in.F32();
                t.speedMin = in.F32();
                t.speedMax = in.F32();
                t.direction = in.F32();
                t.spread = in.F32();
                t.gravityX = in.F32();
                t.gravityY = in.F32();
                t.sizeStart = in.F32();
                t.sizeEnd = in.F32();
                t.colourStart = in.U32();
                t.colourEnd = in.U32();
                t.spin = in.F32();
                t.frameRate = in.F32();
                t.areaWidth = in.F32();
                t.areaHeight = in.F32();
                if (in.Failed()) {
                    error = "truncated emitter '" + entry.name + "'";
                    return false;
                }
                if (const char* fault = CheckType(t)) {
                    error = std::string(fault) + " in emitter '" + entry.name + "'";
                    return false;
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<uint8_t> WriteEffectImage(const std::vector<EffectEntryDesc>& entries) {
    ImageWriter out;
    for (char c : kMagic) out.U8(uint8_t(c));
    out.U32(kVersion);
    out.U32(uint32_t(entries.size()));
    for (const EffectEntryDesc& entry : entries) {
        out.U8(entry.emitter ? kKindEmitter : kKindFolder);
        out.U16(uint16_t(entry.name.size()));
        for (char c : entry.name) out.U8(uint8_t(c));
        // Folders end after their name; only emitters carry a duration and types, matching the
        // reader's branch on kind.
        if (!entry.emitter) continue;
        out.F32(entry.duration);
        out.U32(uint32_t(entry.types.size()));
        for (const ParticleTypeDesc& t : entry.types) {
            out.U32(t.frames);
            out.U8(t.intensive ? 1 : 0);
            out.F32(t.rate);
            out.U32(t.maxParticles);
            out.F32(t.lifeMin);
            out.F32(t.lifeMax);
            out.F32(t.speedMin);
            out.F32(t.speedMax);
            out.F32(t.direction);
            out.F32(t.spread);
            out.F32(t.gravityX);
            out.F32(t.gravityY);
            out.F32(t.sizeStart);
            out.F32(t.sizeEnd);
            out.U32(t.colourStart);
            out.U32(t.colourEnd);
            out.F32(t.spin);
            out.F32(t.frameRate);
            out.F32(t.areaWidth);
            out.F32(t.areaHeight);
        }
    }
    return std::move(out.out);
}

}  // namespace Platform::Particles
