// The particle library: effect images, the find walk, emission, life, motion and drawing
// data of its emitters.
#include "platform/particles/magicparticles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/particles/magiceffectimage.h"
#include "platform/particles/particleemitter.h"

using namespace Platform::Particles;

namespace {

ParticleTypeDesc StillType() {
    ParticleTypeDesc t;
    t.rate = 10;
    t.maxParticles = 1000;
    t.lifeMin = t.lifeMax = 1000;
    return t;
}

EffectEntryDesc Effect(const std::string& name, float duration, std::vector<ParticleTypeDesc> types) {
    EffectEntryDesc e;
    e.name = name;
    e.duration = duration;
    e.types = std::move(types);
    return e;
}

// Opens an image of the given entries and loads the emitter named `name`.
HM_EMITTER Load(const std::vector<EffectEntryDesc>& entries, const char* name) {
    std::vector<uint8_t> image = WriteEffectImage(entries);
    HM_FILE file = 0;
    EXPECT_TRUE(Magic_OpenFileInMemory(image.data(), image.size(), &file));
    HM_EMITTER emitter = 0;
    EXPECT_TRUE(Magic_LoadEmitter(file, name, &emitter));
    Magic_CloseFile(file);
    return emitter;
}

std::vector<MAGIC_PARTICLE> Live(HM_EMITTER emitter, int type) {
    std::vector<MAGIC_PARTICLE> out;
    EXPECT_TRUE(Magic_LockParticlesType(emitter, type));
    while (MAGIC_PARTICLE* p = Magic_GetNextParticle()) out.push_back(*p);
    Magic_UnlockParticlesType();
    return out;
}

}  // namespace

TEST(EffectImageTest, RoundTripsAndRefusesEveryDamagedForm) {
    ParticleTypeDesc t = StillType();
    t.frames = 3;
    t.intensive = true;
    t.colourStart = 0x80FF0000;
    std::vector<EffectEntryDesc> entries = {Effect("dust", 2000, {t, StillType()})};
    entries.insert(entries.begin(), EffectEntryDesc{false, "folder", 0, {}});
    std::vector<uint8_t> image = WriteEffectImage(entries);

    std::vector<EffectEntryDesc> read;
    std::string error;
    ASSERT_TRUE(ReadEffectImage(image.data(), image.size(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0].emitter);
    EXPECT_EQ(read[1].name, "dust");
    ASSERT_EQ(read[1].types.size(), 2u);
    EXPECT_EQ(read[1].types[0].frames, 3u);
    EXPECT_TRUE(read[1].types[0].intensive);
    EXPECT_EQ(read[1].types[0].colourStart, 0x80FF0000u);

    // Every truncation fails cleanly.
    for (size_t size = 0; size < image.size(); size++)
        EXPECT_FALSE(ReadEffectImage(image.data(), size, read, error)) << size;

    // Damaged fields: (byte offset, new 32-bit value).
    size_t emitterStart = 4 + 4 + 4 + 1 + 2 + 6;  // magic, version, count, folder entry
    size_t typeStart = emitterStart + 1 + 2 + 4 + 4 + 4;  // kind, name "dust", duration, types
    struct Case { const char* what; size_t offset; uint32_t value; } cases[] = {
        {"magic", 0, 0x12345678},
        {"version", 4, 2},
        {"entry count", 8, 100000},
        {"type count", typeStart - 4, 17},
        {"no types", typeStart - 4, 0},
        {"frame count", typeStart, 0},
        {"frame count too large", typeStart, 100000},
        {"particle limit", typeStart + 4 + 1 + 4, 0},
        {"life is NaN", typeStart + 4 + 1 + 4 + 4, 0x7FC00000},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = image;
        std::memcpy(damaged.data() + c.offset, &c.value, 4);
        EXPECT_FALSE(ReadEffectImage(damaged.data(), damaged.size(), read, error)) << c.what;
        HM_FILE file = 7;
        EXPECT_FALSE(Magic_OpenFileInMemory(damaged.data(), damaged.size(), &file)) << c.what;
        EXPECT_EQ(file, 0u);
    }
}

TEST(MagicParticlesTest, FindWalksEntriesAndFlagsEmitters) {
    std::vector<EffectEntryDesc> entries = {EffectEntryDesc{false, "folder", 0, {}},
                                            Effect("sparkle", 1000, {StillType()})};
    std::vector<uint8_t> image = WriteEffectImage(entries);
    HM_FILE file = 0;
    ASSERT_TRUE(Magic_OpenFileInMemory(image.data(), image.size(), &file));
    MAGIC_FIND_DATA data;
    const char* name = Magic_FindFirst(file, &data, MAGIC_FIND_ALL);
    ASSERT_STREQ(name, "folder");
    EXPECT_EQ(data.type & MAGIC_EMITTER, 0u);
    name = Magic_FindNext(file, &data);
    ASSERT_STREQ(name, "sparkle");
    EXPECT_NE(data.type & MAGIC_EMITTER, 0u);
    EXPECT_EQ(Magic_FindNext(file, &data), nullptr);

    HM_EMITTER emitter = 0;
    EXPECT_FALSE(Magic_LoadEmitter(file, "folder", &emitter));
    EXPECT_FALSE(Magic_LoadEmitter(file, "missing", &emitter));
    ASSERT_TRUE(Magic_LoadEmitter(file, name, &emitter));
    Magic_CloseFile(file);
    // The emitter outlives its file.
    EXPECT_EQ(Magic_GetParticlesTypeCount(emitter), 1);
    Magic_UnloadEmitter(emitter);
    EXPECT_EQ(Magic_GetParticlesTypeCount(emitter), 0);
    EXPECT_EQ(Magic_FindFirst(file, &data, MAGIC_FIND_ALL), nullptr);
}

TEST(MagicParticlesTest, EmitsAtItsRateUpToItsLimitAndEndsAfterOnePlay) {
    ParticleTypeDesc t = StillType();
    t.lifeMin = t.lifeMax = 300;
    HM_EMITTER emitter = Load({Effect("once", 500, {t})}, "once");
    Magic_SetLoopMode(emitter, 0);
    // 10 births a second over 500 ms of emission, each living 300 ms.
    EXPECT_TRUE(Magic_Update(emitter, 100));
    EXPECT_EQ(Live(emitter, 0).size(), 1u);
    EXPECT_TRUE(Magic_Update(emitter, 400));
    // One coarse step: the first particle died of age, the step's four births are new.
    EXPECT_EQ(Live(emitter, 0).size(), 4u);
    EXPECT_TRUE(Magic_Update(emitter, 200));  // emission over, the last ones still live
    EXPECT_FALSE(Magic_Update(emitter, 200));
    EXPECT_TRUE(Live(emitter, 0).empty());
    Magic_UnloadEmitter(emitter);

    t.lifeMin = t.lifeMax = 100000;
    t.maxParticles = 4;
    HM_EMITTER looping = Load({Effect("loop", 500, {t})}, "loop");
    Magic_SetLoopMode(looping, 1);
    for (int i = 0; i < 100; i++) EXPECT_TRUE(Magic_Update(looping, 100));
    EXPECT_EQ(Live(looping, 0).size(), 4u);
    Magic_UnloadEmitter(looping);
}

TEST(MagicParticlesTest, ParticlesMoveFadeGrowAndAnimateOverTheirLife) {
    ParticleTypeDesc t = StillType();
    t.rate = 1000;  // one birth in the first millisecond
    t.maxParticles = 1;
    t.speedMin = t.speedMax = 100;
    t.direction = 90;  // straight down
    t.sizeStart = 10;
    t.sizeEnd = 30;
    t.colourStart = 0xFF000000;
    t.colourEnd = 0x00FFFFFF;
    t.frames = 4;
    t.frameRate = 10;
    HM_EMITTER emitter = Load({Effect("fall", 100000, {t})}, "fall");
    Magic_SetEmitterPosition(emitter, 100, 50);
    Magic_Update(emitter, 1);  // born at (100, 50)
    Magic_Update(emitter, 500);
    std::vector<MAGIC_PARTICLE> live = Live(emitter, 0);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NEAR(live[0].x, 100, 0.01);
    EXPECT_NEAR(live[0].y, 100, 0.01);
    EXPECT_NEAR(live[0].size, 20, 0.01);
    EXPECT_EQ(live[0].color, 0x80808080u);
    EXPECT_EQ(live[0].frame, 1u);  // 10 frames a second, 0.5 s: frame 5 of 4 wraps to 1

    // The walk hands out the record the caller reads at bytes 16 and 20.
    Magic_LockParticlesType(emitter, 0);
    const uint8_t* record = reinterpret_cast<const uint8_t*>(Magic_GetNextParticle());
    uint32_t colour, frame;
    std::memcpy(&colour, record + 16, 4);
    std::memcpy(&frame, record + 20, 4);
    EXPECT_EQ(colour, 0x80808080u);
    EXPECT_EQ(frame, 1u);
    EXPECT_EQ(Magic_GetTextureCount(), 4);
    Magic_UnlockParticlesType();
    EXPECT_EQ(Magic_GetNextParticle(), nullptr);

    // A tint multiplies into the colour from the next update on.
    Magic_ChangeImage(emitter, -1, 0xFF00FF00, 0, 0, 1);
    Magic_Update(emitter, 0.001);
    EXPECT_EQ(Live(emitter, 0)[0].color & 0x00FF00FF, 0u);
    // A duplicate (the copy an element draws) keeps the tint.
    HM_EMITTER copy = 0;
    ASSERT_TRUE(Magic_DuplicateEmitter(emitter, &copy));
    Magic_Update(copy, 1);
    Magic_Update(copy, 500);
    ASSERT_FALSE(Live(copy, 0).empty());
    EXPECT_EQ(Live(copy, 0)[0].color & 0x00FF00FF, 0u);
    Magic_UnloadEmitter(copy);
    // A zero tint is none, not transparent black.
    Magic_ChangeImage(emitter, -1, 0, 0, 0, 1);
    Magic_Update(emitter, 0.001);
    EXPECT_NE(Live(emitter, 0)[0].color & 0x00FF00FF, 0u);
    Magic_UnloadEmitter(emitter);
}

// A frame rate from a damaged or crafted file: the frame count clamps to the int range
// before it wraps, where the plain conversion was undefined.
TEST(MagicParticlesTest, AFrameRateBeyondTheIntRangeKeepsTheFrameInRange) {
    ParticleTypeDesc t = StillType();
    t.rate = 1000;
    t.maxParticles = 1;
    t.frames = 3;
    for (const float frameRate : {1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(frameRate);
        t.frameRate = frameRate;
        HM_EMITTER emitter = Load({Effect("fast", 100000, {t})}, "fast");
        Magic_Update(emitter, 1);
        Magic_Update(emitter, 500);
        std::vector<MAGIC_PARTICLE> live = Live(emitter, 0);
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].frame, uint32_t(INT32_MAX % 3));
        Magic_UnloadEmitter(emitter);
    }
}

TEST(MagicParticlesTest, RectangleCornersAndPositionModes) {
    MAGIC_PARTICLE p{100, 50, 10, 0, 0, 0};
    float c[8];
    Magic_GetParticleRectangle(&p, 0, c);
    const float expected[8] = {105, 45, 95, 45, 95, 55, 105, 55};
    for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(c[i], expected[i]) << i;

    ParticleTypeDesc t = StillType();
    t.rate = 1000;
    t.maxParticles = 1;
    for (uint8_t mode : {0, 1}) {
        HM_EMITTER emitter = Load({Effect("still", 100000, {t})}, "still");
        Magic_SetEmitterPositionMode(emitter, mode);
        Magic_SetEmitterPosition(emitter, 10, 10);
        Magic_Update(emitter, 1);
        Magic_SetEmitterPosition(emitter, 60, 10);
        EXPECT_FLOAT_EQ(Live(emitter, 0)[0].x, mode == 1 ? 60 : 10) << int(mode);
        Magic_UnloadEmitter(emitter);
    }
}

TEST(MagicParticlesTest, TheArraysHoldWhatTheWalkHandsOut) {
    ParticleTypeDesc still = StillType();
    ParticleTypeDesc spinning = StillType();
    spinning.rate = 40;
    spinning.frames = 3;
    spinning.spin = 90;
    spinning.speedMax = 30;
    spinning.spread = 360;
    spinning.colourEnd = 0x00102030;
    HM_EMITTER emitter = Load({Effect("mixed", 100000, {still, spinning})}, "mixed");
    Magic_Update(emitter, 700);
    MAGIC_PARTICLE_ARRAYS arrays;
    EXPECT_FALSE(Magic_GetParticleArrays(&arrays));  // nothing locked
    EXPECT_EQ(arrays.count, 0u);
    for (int type : {0, 1}) {
        const std::vector<MAGIC_PARTICLE> walked = Live(emitter, type);
        ASSERT_TRUE(Magic_LockParticlesType(emitter, type));
        ASSERT_TRUE(Magic_GetParticleArrays(&arrays));
        Magic_UnlockParticlesType();
        EXPECT_EQ(arrays.turning, type == 1);
        ASSERT_EQ(arrays.count, walked.size());
        ASSERT_GT(arrays.count, 0u);
        for (size_t i = 0; i < walked.size(); i++) {
            const MAGIC_PARTICLE fromArrays{arrays.x[i],     arrays.y[i],     arrays.size[i],
                                            arrays.angle[i], arrays.color[i], arrays.frame[i]};
            EXPECT_EQ(std::memcmp(&fromArrays, &walked[i], sizeof fromArrays), 0) << type << " " << i;
        }
    }
    Magic_UnloadEmitter(emitter);
}

TEST(MagicParticlesTest, DuplicatesAreIndependentAndSmoothUpdatesMatchSmallSteps) {
    ParticleTypeDesc t = StillType();
    t.speedMin = 0;
    t.speedMax = 50;
    t.spread = 360;
    t.gravityY = 100;
    HM_EMITTER source = Load({Effect("spray", 100000, {t})}, "spray");
    Magic_Update(source, 1000);
    HM_EMITTER copy = 0;
    ASSERT_TRUE(Magic_DuplicateEmitter(source, &copy));
    EXPECT_NE(copy, source);
    EXPECT_TRUE(Live(copy, 0).empty());
    Magic_Update(copy, 500);
    EXPECT_EQ(Live(copy, 0).size(), 5u);
    EXPECT_EQ(Live(source, 0).size(), 10u);
    Magic_UnloadEmitter(source);
    EXPECT_EQ(Live(copy, 0).size(), 5u);
    Magic_UnloadEmitter(copy);

    // A 1 s stall with interpolation gives the births of sixty small frames.
    HM_EMITTER smooth = Load({Effect("spray", 100000, {t})}, "spray");
    Magic_SetInterpolationMode(smooth, true);
    Magic_Update(smooth, 1000);
    EXPECT_EQ(Live(smooth, 0).size(), 10u);
    Magic_UnloadEmitter(smooth);
}

// Each emitter gets its own random sequence; once every emitter is unloaded, the next ones
// replay the same sequences, so a renderer opened anew shows what it showed before.
TEST(MagicParticlesTest, EmittersDrawTheirOwnSequencesAndReplayThemAfterAllAreUnloaded) {
    ParticleTypeDesc t = StillType();
    t.speedMin = 0;
    t.speedMax = 50;
    t.spread = 360;
    auto positions = [&] {
        HM_EMITTER first = Load({Effect("spray", 100000, {t})}, "spray");
        HM_EMITTER second = Load({Effect("spray", 100000, {t})}, "spray");
        for (int step = 0; step < 10; step++) {
            Magic_Update(first, 100);
            Magic_Update(second, 100);
        }
        std::vector<float> xs;
        for (HM_EMITTER e : {first, second})
            for (const MAGIC_PARTICLE& p : Live(e, 0)) xs.push_back(p.x);
        Magic_UnloadEmitter(first);
        Magic_UnloadEmitter(second);
        return xs;
    };
    std::vector<float> before = positions();
    ASSERT_EQ(before.size(), 20u);
    EXPECT_FALSE(std::equal(before.begin(), before.begin() + 10, before.begin() + 10));
    EXPECT_EQ(positions(), before);
}

namespace {

// FNV-1a over the bytes of every live particle record of every type, oldest first.
uint64_t ParticleHash(ParticleEmitter& emitter, size_t& count) {
    uint64_t hash = 1469598103934665603ull;
    count = 0;
    for (int type = 0; type < emitter.TypeCount(); type++)
        for (size_t index = 0; index < emitter.Count(type); index++) {
            const MAGIC_PARTICLE p = emitter.Particle(type, index);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
            for (size_t i = 0; i < sizeof p; i++) hash = (hash ^ bytes[i]) * 1099511628211ull;
            count++;
        }
    return hash;
}

}  // namespace

TEST(ParticleEmitterTest, SeededRunsGiveTheRecordedParticlesBitForBit) {
    // Every kind of motion at once: random births in an area, gravity on both axes, spin,
    // size and colour over life, animated and random frames, deaths, a tint, a moving
    // emitter carrying its particles, long frames split by smooth updates. The figures
    // were recorded from the first implementation; the storage may change, results not.
    ParticleTypeDesc spray = StillType();
    spray.frames = 3;
    spray.rate = 300;
    spray.maxParticles = 500;
    spray.lifeMin = 200;
    spray.lifeMax = 900;
    spray.speedMin = 20;
    spray.speedMax = 120;
    spray.direction = 30;
    spray.spread = 270;
    spray.gravityX = 15;
    spray.gravityY = 80;
    spray.sizeStart = 3;
    spray.sizeEnd = 11;
    spray.colourStart = 0xFF20A0F0;
    spray.colourEnd = 0x10FF4000;
    spray.spin = -90;
    spray.frameRate = 12;
    spray.areaWidth = 40;
    spray.areaHeight = 30;
    ParticleTypeDesc glow = StillType();
    glow.frames = 4;
    glow.intensive = true;
    glow.rate = 50;
    glow.maxParticles = 60;
    glow.lifeMin = 1000;
    glow.lifeMax = 3000;
    glow.speedMax = 10;
    glow.spread = 360;
    glow.colourStart = 0x80FFFFFF;
    glow.colourEnd = 0x00000000;
    glow.sizeStart = 20;
    glow.sizeEnd = 0;

    struct Checkpoint {
        int frame;
        size_t count;
        uint64_t hash;
    };
    const Checkpoint looping[] = {{1, 11, 0xbf99ea5b385d5cc2ull},
                                  {10, 106, 0x32ff3e5604e4f2c4ull},
                                  {60, 224, 0x3ff1f923a645402cull},
                                  {150, 216, 0x7c546a5437ee2d4aull},
                                  {300, 229, 0x2593aafc316d95efull}};
    ParticleEmitter emitter(Effect("spray", 2500, {spray, glow}), 12345);
    emitter.SetInterpolation(true);
    emitter.SetPositionMode(1);
    const double frames[] = {1000.0 / 60.0, 1000.0 / 30.0, 5.0, 100.0, 0.5};
    size_t next = 0;
    for (int frame = 1; frame <= 300; frame++) {
        emitter.SetPosition(300.0f + float(frame % 50) * 3.0f, 200.0f - float(frame % 20));
        if (frame == 120) emitter.SetTint(0xC080FF40);
        EXPECT_TRUE(emitter.Update(frames[frame % 5]));
        if (next < std::size(looping) && looping[next].frame == frame) {
            size_t count = 0;
            const uint64_t hash = ParticleHash(emitter, count);
            EXPECT_EQ(count, looping[next].count) << "frame " << frame;
            EXPECT_EQ(hash, looping[next].hash) << "frame " << frame;
            next++;
        }
    }

    // One play, then the last particles die out and the effect ends.
    const Checkpoint once[] = {
        {10, 49, 0xe28212dcfda57fefull}, {40, 49, 0x8738286f1d0b92a1ull}, {60, 8, 0xd61a019562545731ull}};
    ParticleEmitter burst(Effect("burst", 300, {spray}), 777);
    burst.SetLoopMode(0);
    int frame = 0;
    next = 0;
    while (burst.Update(1000.0 / 60.0)) {
        frame++;
        if (next < std::size(once) && once[next].frame == frame) {
            size_t count = 0;
            const uint64_t hash = ParticleHash(burst, count);
            EXPECT_EQ(count, once[next].count) << "frame " << frame;
            EXPECT_EQ(hash, once[next].hash) << "frame " << frame;
            next++;
        }
    }
    EXPECT_EQ(frame, 68);
}

TEST(ParticleEmitterTest, ARunningEffectNeverMovesItsParticles) {
    // The live count of an effect reaches a new high now and then (random lives); the
    // arrays must have room for the most that can live at once from the start, so that a
    // frame never reallocates them. Ten minutes of play per case.
    ParticleTypeDesc dust = StillType();  // the hall's dust motes: about 56 alive, up to 80
    dust.rate = 14;
    dust.maxParticles = 80;
    dust.lifeMin = 3000;
    dust.lifeMax = 5000;
    ParticleTypeDesc wide = dust;  // lives spread wider: past 64 alive now and then
    wide.lifeMax = 6500;
    wide.maxParticles = 120;
    ParticleTypeDesc capped = StillType();  // the type's bound below what its births allow
    capped.rate = 300;
    capped.maxParticles = 150;
    capped.lifeMin = 200;
    capped.lifeMax = 900;
    struct Case {
        const char* name;
        ParticleTypeDesc type;
        bool smooth;
        double frame;  // milliseconds
        size_t atLeast;  // the high the run must reach to prove anything
    };
    const Case cases[] = {{"dust at 60 fps", dust, false, 1000.0 / 60.0, 60},
                          {"dust in long frames", dust, false, 250.0, 60},
                          {"dust smoothed", dust, true, 1000.0 / 60.0, 60},
                          {"wide lives", wide, false, 1000.0 / 60.0, 65},
                          {"capped", capped, false, 1000.0 / 60.0, 150}};
    for (const Case& c : cases) {
        ParticleEmitter emitter(Effect("run", 4000, {c.type}), 99);
        emitter.SetInterpolation(c.smooth);
        emitter.Update(c.frame);
        const float* storage = emitter.Arrays(0).x;
        size_t most = 0;
        for (double t = 0; t < 600000.0; t += c.frame) {
            emitter.Update(c.frame);
            most = std::max(most, emitter.Count(0));
            ASSERT_EQ(emitter.Arrays(0).x, storage) << c.name << ": moved at " << t << " ms with " << emitter.Count(0);
        }
        EXPECT_GE(most, c.atLeast) << c.name;
        EXPECT_LE(most, size_t(c.type.maxParticles)) << c.name;
    }
}
