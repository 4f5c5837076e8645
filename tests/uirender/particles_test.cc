// The particle server on the demo's effect files: one load per name and an emitter per
// element, texture client counts, drawing by type and frame with the stream's batches,
// and damaged ".mpt" files (wrong magic or version, truncated, counts too large).
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "platform/particles/magiceffectimage.h"
#include "platform/particles/magicparticles.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tests/uirender/uirenderfixture.h"
#include "uirender/magicparticleloader.h"
#include "uirender/magicserver.h"

namespace {

std::filesystem::path ContentHome() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
}

std::string EffectFile(const char* name) {
    return TestSupport::ReadBytes((ContentHome() / "export_win32/q2dmodels/particles" / name).string());
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(EffectFile("sparkle.mpt").empty()) << "build the content first";
        ioServer = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + temp.Path().string()).c_str()));
        for (const char* name : {"sparkle.mpt", "dust_motes.mpt"})
            TestSupport::WriteBytes(temp.File(std::string("export_win32/q2dmodels/particles/") + name),
                                    EffectFile(name));
        server = Magic::MagicServer::Create();
        server->Open();
    }
    void TearDown() override {
        server->Close();
        server = nullptr;
        ioServer = nullptr;
    }
    /// Parses `bytes` as an effect file into a new particle.
    RefPtr<MagicParticle> Parse(const std::string& bytes) {
        RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
        stream->SetURI(IO::URI("particles:test.mpt"));
        stream->SetAccessMode(IO::Stream::WriteAccess);
        stream->Open();
        stream->Write(bytes.data(), IO::Stream::Size(bytes.size()));
        stream->Close();
        RefPtr<MagicParticle> particle = MagicParticle::Create();
        RefPtr<Magic::MagicParticleLoader> loader = Magic::MagicParticleLoader::Create();
        particle->SetLoader(loader.Get());
        loader->ReadMptFile(stream.Get());
        particle->SetLoader(nullptr);
        return particle;
    }
    static void LoadAll(MagicParticle* particle) {
        for (int32_t t = 0; t < particle->GetTextures().Size(); t++)
            for (int32_t f = 0; f < particle->GetTextures()[t].Size(); f++)
                particle->GetTextures()[t][f]->SetResource(UIRenderTest::LoadedTexture().Get());
    }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Magic::MagicServer> server;
};

TEST_F(ParticleTest, AnEffectLoadsOnceAndEveryElementGetsItsOwnEmitter) {
    const int32_t params[6] = {0, 0, 0, 0, 0, 0};
    RefPtr<MagicParticle> a = server->CreateParticle("sparkle", 1, 0, params);
    RefPtr<MagicParticle> b = server->CreateParticle("sparkle", 1, 0, params);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_EQ(server->GetNumLoadedEffects(), 1);
    EXPECT_NE(a->GetEmitter(), b->GetEmitter());
    ASSERT_EQ(a->GetTextures().Size(), 1);
    ASSERT_EQ(a->GetTextures()[0].Size(), 2);
    EXPECT_EQ(a->GetTextures()[0][0]->GetResourceId(), "textures:particles/spark0.jpg");
    // The loaded effect's share plus one per emitter.
    EXPECT_EQ(a->GetTextures()[0][0]->GetClientCount(), 3);
    a->Unload();
    EXPECT_EQ(b->GetTextures()[0][0]->GetClientCount(), 2);
}

TEST_F(ParticleTest, EmittersDrawOnlyWithLoadedTexturesAndBreakBatchesByFrame) {
    const int32_t params[6] = {0, 0, 0, 0, 0, 0};
    RefPtr<MagicParticle> sparkle = server->CreateParticle("sparkle", 1, 0, params);
    sparkle->SetRelativePosition(0.5f, 0.5f);
    for (int i = 0; i < 30; i++) EXPECT_TRUE(sparkle->Update(0.05));  // looping: never ends

    std::vector<UIVertex> vertices(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
    EXPECT_EQ(sparkle->Render(stream, 0.5f, matrix44()), 0);
    EXPECT_EQ(batches.Size(), 0);

    LoadAll(sparkle.Get());
    const int32_t written = sparkle->Render(stream, 0.5f, matrix44());
    ASSERT_GT(written, 0);
    EXPECT_EQ(written % 6, 0);
    int32_t total = 0;
    for (int32_t i = 0; i < batches.Size(); i++) {
        total += batches[i].vertexCount;
        if (i > 0) {
            EXPECT_NE(batches[i].texture.Get(), batches[i - 1].texture.Get());
        }
    }
    EXPECT_EQ(total, written);
    // Every particle is a quad around a point of the emitter's area, at the given depth.
    for (int32_t i = 0; i < written; i++) {
        EXPECT_FLOAT_EQ(vertices[i].z, 0.5f);
        EXPECT_GE(vertices[i].a, 0.0f);
        EXPECT_LE(vertices[i].a, 1.0f);
    }
}

// Live particles of the renderer's emitter for a record id (0 without one).
uint32_t LiveParticles(const CoreUI::CoreUIRenderer& renderer, int32_t id) {
    const int32_t index = renderer.GetParticles().FindIndex(id);
    if (index == -1) return 0;
    const HM_EMITTER emitter = renderer.GetParticles().ValueAtIndex(index)->GetEmitter();
    uint32_t live = 0;
    for (int type = 0; type < Magic_GetParticlesTypeCount(emitter); type++) {
        Magic_LockParticlesType(emitter, type);
        MAGIC_PARTICLE_ARRAYS arrays;
        Magic_GetParticleArrays(&arrays);
        live += arrays.count;
        Magic_UnlockParticlesType();
    }
    return live;
}

// A particle record updated with its restart flag plays its effect anew from the first
// particle: a new emitter, step for step what a new record of the effect shows, and the end
// query of the earlier play answered so the new play's query can wait for its own end.
TEST_F(ParticleTest, ARestartedRecordPlaysItsEffectAnewAsANewRecordWould) {
    RefPtr<CoreUI::CoreUIRenderer> renderer = CoreUI::CoreUIRenderer::Create();
    renderer->Open();
    const int32_t params[6] = {};
    CoreUI::UIRenderData spark = CoreUI::UIRenderData::ParticleEffect(2, float4(1, 1, 1, 1), 2, point(0.5f, 0.5f, 0),
                                                                      1, "sparkle", false, false, params);
    Array<CoreUI::UIRenderData> records;
    records.Append(spark);
    renderer->SetRenderElements(records);
    double time = 0.0;
    auto step = [&] { renderer->Update(0, time += 0.05); };
    step();
    for (int i = 0; i < 4; i++) step();
    ASSERT_GT(LiveParticles(*renderer, 2), 0u);
    const HM_EMITTER before = renderer->GetParticles()[2]->GetEmitter();
    RefPtr<CoreUI::ParticleFinished> earlier = CoreUI::ParticleFinished::Create();
    earlier->id = 2;
    renderer->OnParticleFinished(earlier);

    // Restarted at another place while a new record of the same effect arrives.
    spark.restart = true;
    spark.corners[0] = point(0.25f, 0.5f, 0);
    Array<CoreUI::UIRenderData> changed;
    changed.Append(spark);
    renderer->UpdateElements(changed);
    records.Clear();
    records.Append(CoreUI::UIRenderData::ParticleEffect(3, float4(1, 1, 1, 1), 2, point(0.75f, 0.5f, 0), 1, "sparkle",
                                                        false, false, params));
    renderer->SetRenderElements(records);
    EXPECT_NE(renderer->GetParticles()[2]->GetEmitter(), before);
    EXPECT_EQ(LiveParticles(*renderer, 2), 0u) << "from its first particle";
    EXPECT_TRUE(earlier->Handled());
    RefPtr<CoreUI::ParticleFinished> query = CoreUI::ParticleFinished::Create();
    query->id = 2;
    renderer->OnParticleFinished(query);
    // Within the emission (400 ms, no particle older than its shortest life) the two count
    // the same particles at every step.
    for (int i = 0; i < 7; i++) {
        step();
        EXPECT_EQ(LiveParticles(*renderer, 2), LiveParticles(*renderer, 3)) << "step " << i;
    }
    EXPECT_GT(LiveParticles(*renderer, 2), 0u);
    EXPECT_FALSE(query->Handled()) << "the new play has not ended";
    for (int i = 0; i < 40 && !query->Handled(); i++) step();
    EXPECT_TRUE(query->Handled() && query->finished);
    renderer->Close();
}

TEST_F(ParticleTest, AFileWithoutAnEmitterGivesNoElementEmitter) {
    // Only the header and the end tag: loaded, but without an emitter.
    TestSupport::WriteBytes(temp.File("export_win32/q2dmodels/particles/empty.mpt"),
                            std::string("LTPM\x01\0\0\0TPM<", 12));
    const int32_t params[6] = {};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(server->CreateParticle("empty", 1, 0, params).IsValid());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Can't load particle: empty"), std::string::npos);
}

TEST_F(ParticleTest, DamagedFilesAreFatalOrStopWithAWarning) {
    const std::string good = EffectFile("sparkle.mpt");
    std::string magic = good;
    magic[0] = 'X';
    EXPECT_DEATH(Parse(magic), "is not a mpt binary file");
    std::string version = good;
    version[4] = 2;
    EXPECT_DEATH(Parse(version), "has wrong version");
    std::string tag = good.substr(0, 8) + "ZZZZ";
    EXPECT_DEATH(Parse(tag), "unknown data tag 'ZZZZ'");

    // Truncated anywhere: never a read past the end; no emitter unless the image is whole.
    for (size_t cut = 8; cut < good.size(); cut += 7) {
        RefPtr<MagicParticle> particle = Parse(good.substr(0, cut));
        EXPECT_EQ(particle->GetEmitter(), 0u) << cut;
    }

    // Counts larger than the data: refused before anything is sized.
    const std::string header = good.substr(0, 8);
    std::string types = header + "TCTM" + std::string("\xff\xff\xff\x7f", 4);
    EXPECT_EQ(Parse(types)->GetTextures().Size(), 0);
    std::string frames = header + "TCTM" + std::string("\x01\0\0\0\xff\xff\xff\xff", 8);
    EXPECT_EQ(Parse(frames)->GetTextures().Size(), 0);
    std::string image = header + "RBTP" + std::string("\xff\xff\xff\xff", 4) + "MGFX";
    EXPECT_EQ(Parse(image)->GetEmitter(), 0u);
    // A texture record outside the table that the counts record made.
    std::string outside = header + "TCTM" + std::string("\x01\0\0\0\x01\0\0\0", 8) + "RTTP" +
                          std::string("\x00\0\0\0\x05\0\0\0\x01\0x", 11);
    RefPtr<MagicParticle> particle = Parse(outside);
    ASSERT_EQ(particle->GetTextures().Size(), 1);
    EXPECT_FALSE(particle->GetTextures()[0][0].IsValid());
}

// An effect file of the given types, each frame named "particles/f<type><frame>".
std::string EffectFileOf(const std::vector<Platform::Particles::ParticleTypeDesc>& types) {
    Platform::Particles::EffectEntryDesc entry;
    entry.name = "golden";
    entry.duration = 4000;
    entry.types = types;
    const std::vector<uint8_t> image = Platform::Particles::WriteEffectImage({entry});
    std::string file("LTPM\x01\0\0\0", 8);
    auto word = [&](uint32_t value) { file.append(reinterpret_cast<const char*>(&value), 4); };
    file += "TCTM";
    word(uint32_t(types.size()));
    for (const auto& t : types) word(t.frames);
    for (uint32_t t = 0; t < types.size(); t++)
        for (uint32_t f = 0; f < types[t].frames; f++) {
            const std::string name = "particles/f" + std::to_string(t) + std::to_string(f);
            file += "RTTP";
            word(t);
            word(f);
            const uint16_t length = uint16_t(name.size());
            file.append(reinterpret_cast<const char*>(&length), 2);
            file += name;
        }
    file += "RBTP";
    word(uint32_t(image.size()));
    file.append(reinterpret_cast<const char*>(image.data()), image.size());
    return file;
}

TEST_F(ParticleTest, DrawnVerticesAndBatchesMatchTheRecordedFramesBitForBit) {
    // Births without randomness (no ranges, no area, animated frames), so the figures do
    // not depend on the emitter's seed: spin, frames, gravity, size and colour over life,
    // a tint, a moving emitter, a letterbox transform and a small stream that flushes in
    // the middle of a type. Recorded from the first implementation of the drawing path.
    Platform::Particles::ParticleTypeDesc spinning;
    spinning.frames = 2;
    spinning.frameRate = 10;
    spinning.rate = 200;
    spinning.maxParticles = 3000;
    spinning.lifeMin = spinning.lifeMax = 1500;
    spinning.speedMin = spinning.speedMax = 80;
    spinning.direction = 250;
    spinning.gravityX = 20;
    spinning.gravityY = 60;
    spinning.sizeStart = 6;
    spinning.sizeEnd = 2;
    spinning.colourStart = 0xFFFF8000;
    spinning.colourEnd = 0x2000FFFF;
    spinning.spin = 120;
    Platform::Particles::ParticleTypeDesc glow;
    glow.intensive = true;
    glow.rate = 100;
    glow.maxParticles = 200;
    glow.lifeMin = glow.lifeMax = 800;
    glow.sizeStart = 10;
    glow.sizeEnd = 30;
    glow.colourStart = 0xFFFFFFFF;
    glow.colourEnd = 0x00FFFFFF;
    RefPtr<MagicParticle> particle = Parse(EffectFileOf({spinning, glow}));
    ASSERT_NE(particle->GetEmitter(), 0u);
    LoadAll(particle.Get());
    const matrix44 letterbox(float4(0.75f, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0), float4(0.05f, -0.02f, 0, 1));

    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; i++) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    constexpr int32_t capacity = 597;
    std::vector<UIVertex> vertices(capacity);
    auto hashBatches = [&](Array<UIRenderBatch>& batches) {
        for (int32_t b = 0; b < batches.Size(); b++) {
            const UIRenderBatch& batch = batches[b];
            int32_t where[4] = {batch.firstVertex, batch.vertexCount, -1,
                                batch.shader.Get() == server->GetIntenseShader().Get() ? 1 : 0};
            for (int32_t t = 0; t < particle->GetTextures().Size(); t++)
                for (int32_t f = 0; f < particle->GetTextures()[t].Size(); f++)
                    if (particle->GetTextures()[t][f].Get() == batch.texture.Get()) where[2] = t * 16 + f;
            mix(where, sizeof where);
            mix(vertices.data() + batch.firstVertex, sizeof(UIVertex) * size_t(batch.vertexCount));
        }
    };
    struct Checkpoint {
        int frame;
        int32_t written;
        uint64_t hash;
    };
    const Checkpoint recorded[] = {{3, 90, 0x7f51848dcdfcf251ull},
                                   {30, 1476, 0x532ceb3a5e4d561cull},
                                   {100, 2298, 0xa123d74e7c5d8095ull},
                                   {200, 2304, 0xfa342a7abe139f45ull}};
    size_t next = 0;
    for (int frame = 1; frame <= 200; frame++) {
        particle->SetRelativePosition(0.3f + 0.001f * float(frame), 0.6f);
        if (frame == 50) particle->ChangeImage(int32_t(0xFFC0FF80), 0, 0, 0);
        particle->Update(frame % 7 == 0 ? 0.1 : 1.0 / 60.0);
        Array<UIRenderBatch> batches;
        UIVertexStream stream;
        stream.Begin(vertices.data(), capacity, &batches, hashBatches, nullptr);
        hash = 1469598103934665603ull;
        const int32_t written = particle->Render(stream, 0.25f, letterbox);
        hashBatches(batches);
        if (next < std::size(recorded) && recorded[next].frame == frame) {
            EXPECT_EQ(written, recorded[next].written) << "frame " << frame;
            EXPECT_EQ(hash, recorded[next].hash) << "frame " << frame;
            next++;
        }
    }
}

TEST_F(ParticleTest, FuzzedRecordsAndImagesAreReadSafely) {
    // Random payloads behind each known tag, and random byte changes in a real effect
    // image: the readers check every count and index against the data.
    std::mt19937 random(1234);
    const std::string good = EffectFile("dust_motes.mpt");
    const std::string header = good.substr(0, 8);
    const char* tags[] = {"TCTM", "RTTP", "RBTP"};
    for (int round = 0; round < 600; round++) {
        std::string payload(random() % 48, '\0');
        for (char& c : payload) c = char(random() % 4 == 0 ? 0xff : random() % 256);
        std::string file = header + "TCTM" + std::string("\x02\0\0\0\x01\0\0\0\x03\0\0\0", 12) + tags[round % 3] +
                           payload;
        Parse(file.substr(0, std::min(file.size(), size_t(8 + 16 + 4) + payload.size())));
    }
    const size_t image = good.find("MGFX");
    ASSERT_NE(image, std::string::npos);
    const std::string effect = good.substr(image);
    for (int round = 0; round < 2000; round++) {
        std::string mutated = effect;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; i++) mutated[random() % mutated.size()] = char(random() % 256);
        if (random() % 4 == 0) mutated.resize(random() % mutated.size());
        HM_FILE file = 0;
        if (Magic_OpenFileInMemory(mutated.data(), mutated.size(), &file)) {
            MAGIC_FIND_DATA find;
            for (const char* entry = Magic_FindFirst(file, &find, MAGIC_FIND_ALL); entry;
                 entry = Magic_FindNext(file, &find)) {
                HM_EMITTER emitter = 0;
                if ((find.type & MAGIC_EMITTER) && Magic_LoadEmitter(file, entry, &emitter)) {
                    Magic_Update(emitter, 500.0);
                    Magic_UnloadEmitter(emitter);
                }
            }
            Magic_CloseFile(file);
        }
    }
}

}  // namespace
