// The particle server on the demo's effect files: one load per name and an emitter per
// element, texture client counts, drawing by type and frame with the stream's batches,
// and damaged ".mpt" files (wrong magic or version, truncated, counts too large).
#include <gtest/gtest.h>

#include <random>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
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
