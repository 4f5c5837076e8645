// Static and streaming sound buffers over the null device, and the sound list file: buffer
// sizes from the list or the estimate, shared copies and buffer picking, the extension
// rules, streams that end or loop, and the list's line format.
#include <gtest/gtest.h>

#include "render/coreaudio/soundlist.h"
#include "tests/render/coreaudio/soundserverfixture.h"

namespace {

using Audio::CSound;
using Audio::CSoundManager;
using Audio::CStreamingSound;
using Audio::SoundList;

class SoundBuffersTest : public SoundTest::SoundServerFixture {
protected:
    void SetUp() override {
        SoundServerFixture::SetUp();
        ASSERT_TRUE(server_->Open());
        device_ = server_->GetSoundManager();
    }
    std::string SoundPath(const char* relative) const { return (sounds_->Path() / relative).string(); }

    RefPtr<CSoundManager> device_;
};

TEST_F(SoundBuffersTest, StaticBufferSizeComesFromTheListOrTheEstimate) {
    const std::string bell = SoundPath("effects/bell.ogg");
    RefPtr<CSound> sound;
    ASSERT_EQ(device_->Create(&sound, bell.c_str(), Audio::DSBCAPS_CTRLVOLUME, Guid(), 1), Audio::S_OK);
    const uint32_t estimate = uint32_t(std::filesystem::file_size(bell) * 15);
    EXPECT_EQ(sound->GetBufferSize(), estimate - estimate % 2) << "15 times the file, whole frames";

    struct Case {
        const char* line;
        uint32_t size;
    };
    // The list is keyed by file name: the folder does not matter. Below 150 gives 150.
    for (const Case& c : {Case{"bell 12344\n", 12344u}, Case{"bell 100\n", 150u}}) {
        SoundTest::WriteFile(SoundPath("export/soundlist_out"), c.line);
        // A server reads the list once: a new one reads the new list.
        server_->Close();
        server_ = nullptr;
        server_ = Audio::DirectSoundServer::Create();
        ASSERT_TRUE(server_->Open());
        device_ = server_->GetSoundManager();
        ASSERT_EQ(device_->Create(&sound, bell.c_str(), Audio::DSBCAPS_CTRLVOLUME, Guid(), 1), Audio::S_OK);
        EXPECT_EQ(sound->GetBufferSize(), c.size) << c.line;
    }
    std::filesystem::remove(SoundPath("export/soundlist_out"));
}

TEST_F(SoundBuffersTest, CopiesShareTheDataAndASixthPlayReusesOne) {
    RefPtr<CSound> sound;
    ASSERT_EQ(device_->Create(&sound, SoundPath("music/a.ogg").c_str(), Audio::DSBCAPS_CTRLVOLUME, Guid(), 5),
              Audio::S_OK);
    int32_t index = -1;
    for (int32_t i = 0; i < 5; i++) {
        ASSERT_EQ(sound->Play(0, 0, 0, 0, 0, &index), Audio::S_OK);
        EXPECT_EQ(index, i) << "a free copy first";
    }
    ASSERT_EQ(sound->Play(0, 0, -100, 0, 0, &index), Audio::S_OK);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 5);
    // Every copy sees buffer 0's decoded data.
    void* first = nullptr;
    void* copy = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(sound->GetBuffer(0)->Lock(0, 64, &first, &bytes, nullptr, nullptr));
    ASSERT_TRUE(sound->GetBuffer(4)->Lock(0, 64, &copy, &bytes, nullptr, nullptr));
    EXPECT_EQ(first, copy);
    EXPECT_FALSE(sound->GetBuffer(5));
    EXPECT_EQ(sound->Stop(5), Audio::E_INVALIDARG);

    // With the effects capability each copy has its own data: only buffer 0 is filled.
    ASSERT_EQ(device_->Create(&sound, SoundPath("music/a.ogg").c_str(), Audio::DSBCAPS_CTRLFX, Guid(), 2), Audio::S_OK);
    ASSERT_TRUE(sound->GetBuffer(1)->Lock(0, 64, &copy, &bytes, nullptr, nullptr));
    ASSERT_TRUE(sound->GetBuffer(0)->Lock(0, 64, &first, &bytes, nullptr, nullptr));
    EXPECT_NE(first, copy);
}

TEST_F(SoundBuffersTest, PauseResumeAndStopKeepThePausedFlag) {
    RefPtr<CSound> sound;
    ASSERT_EQ(device_->Create(&sound, SoundPath("music/a.ogg").c_str(), Audio::DSBCAPS_CTRLVOLUME, Guid(), 1),
              Audio::S_OK);
    int32_t index = -1;
    sound->Play(0, Audio::DSBPLAY_LOOPING, 0, 0, 0, &index);
    now_ += 0.25;
    sound->Pause(0);
    EXPECT_TRUE(sound->IsPaused());
    EXPECT_FALSE(sound->IsPlaying(0));
    uint32_t paused = 0;
    sound->GetBuffer(0)->GetCurrentPosition(&paused, nullptr);
    EXPECT_GT(paused, 0u);
    sound->Resume(0, 0, Audio::DSBPLAY_LOOPING);
    uint32_t resumed = 0;
    sound->GetBuffer(0)->GetCurrentPosition(&resumed, nullptr);
    EXPECT_EQ(resumed, paused) << "resume goes on without rewinding";
    EXPECT_FALSE(sound->IsPaused());
    sound->Pause(0);
    sound->StopAll();
    EXPECT_FALSE(sound->IsPaused());
}

TEST_F(SoundBuffersTest, ExtensionsAreComparedAsWritten) {
    RefPtr<CSound> sound;
    EXPECT_DEATH(device_->Create(&sound, "x/A.OGG", 0, Guid(), 1), "Audio file format not supported: x/A.OGG");
    EXPECT_DEATH(device_->Create(&sound, "x/a.wav", 0, Guid(), 1), "Bad format!");
    EXPECT_EQ(device_->Create(&sound, "", 0, Guid(), 1), Audio::E_INVALIDARG);
    EXPECT_EQ(device_->Create(&sound, SoundPath("music/a.ogg").c_str(), 0, Guid(), 0), Audio::E_INVALIDARG);
    {
        // The failure is a line of its own: the next message starts on a new line.
        TestSupport::ConsoleLog log;
        EXPECT_EQ(device_->Create(&sound, SoundPath("music/none.ogg").c_str(), 0, Guid(), 1), Audio::E_INVALIDARG);
        EXPECT_NE(log.Output().find("Failed to open wav file\n"), std::string::npos) << log.Output();
    }
    // A streaming sound lower-cases the extension first.
    const std::string upper = SoundPath("effects/BELL.OGG");
    std::filesystem::copy_file(SoundPath("effects/bell.ogg"), upper, std::filesystem::copy_options::overwrite_existing);
    RefPtr<CStreamingSound> stream;
    EXPECT_EQ(device_->CreateStreaming(&stream, upper.c_str(), 0, Guid(), 4, 4096), Audio::S_OK);
    EXPECT_EQ(device_->CreateStreaming(&stream, SoundPath("effects/none.ogg").c_str(), 0, Guid(), 4, 4096),
              Audio::E_INVALIDARG)
        << "a stream of a file that does not open fails";
}

// Refills the stream whenever it asks, as the server's end-of-frame pass does, moving the
// clock by `step` seconds until `seconds` have passed.
void RunStream(CStreamingSound& stream, double& now, double seconds, double step, bool looped) {
    for (double t = 0; t < seconds; t += step) {
        now += step;
        if (stream.IsAnyPlaying() && stream.NeedsRefill()) stream.Refill(looped);
    }
}

TEST_F(SoundBuffersTest, OnceStreamEndsAfterTwoSilentSegments) {
    RefPtr<CStreamingSound> stream;
    // 0.5 s of 11025 Hz mono is 11025 bytes; segments of 2048 bytes.
    ASSERT_EQ(device_->CreateStreaming(&stream, SoundPath("effects/bell.ogg").c_str(), 0, Guid(), 4, 2048), Audio::S_OK);
    stream->RewindAll();
    int32_t index = -1;
    ASSERT_EQ(stream->Play(0, Audio::DSBPLAY_LOOPING, 0, 0, 0, &index), Audio::S_OK);
    RunStream(*stream, now_, 0.5, 0.01, false);
    EXPECT_TRUE(stream->IsAnyPlaying());
    RunStream(*stream, now_, 1.5, 0.01, false);
    EXPECT_FALSE(stream->IsAnyPlaying());
    EXPECT_GE(stream->GetSilentSegments(), 2);
}

TEST_F(SoundBuffersTest, LoopedStreamShorterThanASegmentRepeatsTheFile) {
    RefPtr<CStreamingSound> stream;
    // click: 0.1 s of 22050 Hz mono, 4410 bytes; one segment holds more than three of it.
    ASSERT_EQ(device_->CreateStreaming(&stream, SoundPath("effects/click.ogg").c_str(), 0, Guid(), 2, 16384),
              Audio::S_OK);
    stream->RewindAll();
    ASSERT_EQ(stream->FillBuffer(stream->GetBuffer(0), true), Audio::S_OK);
    void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(stream->GetBuffer(0)->Lock(0, 32768, &data, &bytes, nullptr, nullptr));
    const auto* samples = static_cast<const int16_t*>(data);
    // The file's first samples come again right after its last.
    EXPECT_EQ(std::memcmp(samples, samples + 2205, 200), 0);
    int32_t index = -1;
    stream->Play(0, Audio::DSBPLAY_LOOPING, 0, 0, 0, &index);
    RunStream(*stream, now_, 3.0, 0.01, true);
    EXPECT_TRUE(stream->IsAnyPlaying());
    EXPECT_EQ(stream->GetSilentSegments(), 0);
}

class SoundListTest : public SoundTest::SoundServerFixture {};

TEST_F(SoundListTest, ReadsNameAndSizeLines) {
    SoundTest::WriteFile((sounds_->Path() / "export/soundlist_out").string(),
                         "for_comix 12345\n"
                         "for_comix 999\n"          // the first line for a name wins
                         "crlf 100\r\n"             // "\r" is outside the allowed characters
                         "one\n"
                         "three 1 2\n"
                         "letters 12a\n"
                         "signs +-7\n"
                         "negative -5\n"
                         "  spaced   77  \n");
    SortedMap<String, int32_t> list;
    SoundList::Read(IO::URI(SoundList::kUri), list);
    std::string keys;
    for (int32_t i = 0; i < list.Size(); i++) keys += std::string(list.KeyAtIndex(i).AsCharPtr()) + " ";
    EXPECT_EQ(list.Size(), 4) << keys;
    EXPECT_EQ(list["for_comix.ogg"], 12345);
    EXPECT_EQ(list["signs.ogg"], 0);
    EXPECT_EQ(list["negative.ogg"], -5);
    EXPECT_EQ(list["spaced.ogg"], 77);
    EXPECT_FALSE(list.Contains("crlf.ogg"));
    ASSERT_TRUE(server_->Open());
    EXPECT_EQ(server_->GetSoundListSize("for_comix.ogg"), 12345);
    EXPECT_EQ(server_->GetSoundListSize("nothing.ogg"), 0);
    std::filesystem::remove(sounds_->Path() / "export/soundlist_out");
}

TEST_F(SoundListTest, MissingListIsReportedAndTheServerOpens) {
    TestSupport::ConsoleLog log;
    ASSERT_TRUE(server_->Open());
    EXPECT_NE(log.Output().find("Can't open: "), std::string::npos);
    EXPECT_NE(log.Output().find("export/soundlist_out\n"), std::string::npos) << "a line of its own";
}

TEST_F(SoundListTest, WriterMeasuresWholeTracksInNameOrder) {
    const std::string out = (sounds_->Path() / "export/written").string();
    Array<SoundList::Track> tracks;
    tracks.Append(SoundList::Track{"wind", "ambient:wind.ogg"});
    tracks.Append(SoundList::Track{"a", "music:a.ogg"});
    tracks.Append(SoundList::Track{"missing", "music:missing.ogg"});
    TestSupport::ConsoleLog log;
    ASSERT_TRUE(SoundList::Write(IO::URI(("file:///" + out).c_str()), tracks));
    // Whole tracks, also where they decode to more than 15 times their file size.
    EXPECT_EQ(TestSupport::ReadBytes(out), "a 88200\nwind 88200\n");
    EXPECT_NE(log.Output().find("Can't open: music:missing.ogg\n"), std::string::npos);
}

}  // namespace
