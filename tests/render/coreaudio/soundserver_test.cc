// The sound server on the null device: music with its cross-fade, ambient replacement,
// effect slots, category volumes and mutes, pauses, fades, stops, releases, unsafe names,
// damaged files, and a device that cannot be opened.
#include <gtest/gtest.h>

#include <limits>

#include "render/coreaudio/soundloader.h"
#include "render/display/graphicsinterface.h"
#include "tests/render/coreaudio/soundserverfixture.h"

namespace {

using Audio::DirectSoundResource;
using Audio::SoundResource;

// Each test starts with an opened server. Play's first argument uses the message numbering: 0
// music, 1 effect, 2 ambient.
class SoundServerTest : public SoundTest::SoundServerFixture {
protected:
    void SetUp() override {
        SoundServerFixture::SetUp();
        ASSERT_TRUE(server_->Open());
    }
};

TEST_F(SoundServerTest, OpensWithItsStartingLevels) {
    EXPECT_TRUE(server_->IsAvailable());
    // Music and ambient start at half level (-1500 on a scale where 0 is full and -3000 is the
    // floor), effects at full. The user volume for music starts at 0.
    EXPECT_EQ(server_->GetVolume(SoundResource::Music), -1500.0f);
    EXPECT_EQ(server_->GetVolume(SoundResource::Ambient), -1500.0f);
    EXPECT_EQ(server_->GetVolume(SoundResource::Effect), 0.0f);
    EXPECT_EQ(server_->GetUserVolume(SoundResource::Music), 0.0f);
}

TEST_F(SoundServerTest, MusicPlaysAtOnceThenCrossFadesToAnotherTrack) {
    Play(0, "a");
    RefPtr<DirectSoundResource> a = server_->GetCurrentMusic();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(server_->IsCrossFading()) << "the first track has no fade";
    // The device mixes from the moment the buffer plays, before the server's next update:
    // the track starts at the music level, not at full scale.
    EXPECT_EQ(a->GetSound()->GetBuffer(uint32_t(a->GetPlayingBuffer()))->GetVolume(), -1500);
    Step(0.1);
    EXPECT_EQ(a->GetVolume(), -1500.0f);

    Play(0, "a");
    EXPECT_EQ(server_->GetCurrentMusic(), a);
    EXPECT_FALSE(server_->IsCrossFading()) << "the current track again changes nothing";

    Play(0, "b");
    RefPtr<DirectSoundResource> b = server_->GetNextMusic();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetVolume(), -3000.0f);
    // The cross-fade runs 4 s: the new track rises from -3000 to the music level while the
    // old one falls, linearly.
    struct Point {
        double step;
        float incoming;
        float outgoing;
    };
    // Worked numbers: over 4 s the incoming track moves 1500 from -3000, so after 1 s it is -2625
    // and after 3.5 s it is -3000 + 1500 × 3.5 / 4 = -1687.5. The outgoing track mirrors this from
    // -1500 down to -3000.
    const Point shape[] = {{1.0, -2625.0f, -1875.0f}, {1.0, -2250.0f, -2250.0f}, {1.5, -1687.5f, -2812.5f}};
    for (const Point& p : shape) {
        Step(p.step);
        EXPECT_NEAR(b->GetVolume(), p.incoming, 0.5f);
        EXPECT_NEAR(a->GetVolume(), p.outgoing, 0.5f);
    }
    Play(0, "a");
    EXPECT_EQ(server_->GetNextMusic(), b) << "a request during the cross-fade is dropped";
    // This 0.5 s completes the 4 s, so the fade is over and the new track holds the music level.
    Step(0.5);
    EXPECT_FALSE(server_->IsCrossFading());
    EXPECT_EQ(server_->GetCurrentMusic(), b);
    EXPECT_EQ(server_->GetCurrentMusicName(), "music:b");
    EXPECT_EQ(b->GetVolume(), -1500.0f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(server_->GetSounds().Contains("music:a")) << "the old track is released";
}

// An ambient request with the id already in the slot leaves that sound playing. A different id
// stops the old one at once, with no fade.
TEST_F(SoundServerTest, AmbientSameIdStaysAnotherReplacesAtOnce) {
    Play(2, "wind");
    RefPtr<DirectSoundResource> wind = server_->GetAmbient();
    ASSERT_TRUE(wind && wind->IsPlaying());
    EXPECT_EQ(wind->GetVolume(), -1500.0f);
    Play(2, "wind");
    EXPECT_EQ(server_->GetAmbient(), wind);
    EXPECT_TRUE(wind->IsPlaying());
    Play(2, "rain");
    EXPECT_FALSE(wind->IsPlaying());
    EXPECT_TRUE(server_->GetAmbient()->IsPlaying());
    EXPECT_EQ(server_->GetAmbient()->GetResourceId(), "ambient:rain");
}

// Each effect request adds a resource without stopping earlier ones. StopEffect stops only the
// most recent one and empties the effect slot.
TEST_F(SoundServerTest, EffectsKeepPlayingAndStopEffectStopsTheNewest) {
    Play(1, "click");
    RefPtr<DirectSoundResource> click = server_->GetEffect();
    Play(1, "bell");
    RefPtr<DirectSoundResource> bell = server_->GetEffect();
    ASSERT_TRUE(click && bell);
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_TRUE(bell->IsPlaying());
    EXPECT_FALSE(click->IsLooped()) << "effects play once";
    server_->StopEffect();
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_FALSE(bell->IsPlaying());
    EXPECT_FALSE(server_->GetEffect());
    // A finished effect leaves the table at the next update.
    Step(60.0);
    EXPECT_FALSE(click->IsPlaying());
    EXPECT_EQ(server_->GetSounds().Size(), 0);
}

TEST_F(SoundServerTest, CategoryVolumesUseTheMessageNumbering) {
    struct Case {
        int32_t type;
        float level;
        int32_t category;
        float volume;
    };
    // The volume is (level − 1) × 3000: 0.5 gives -1500 and 0.25 gives -2250. GetUserVolume
    // follows the same value.
    const Case cases[] = {{0, 1.0f, SoundResource::Music, 0.0f},      {0, 0.5f, SoundResource::Music, -1500.0f},
                          {0, 0.0f, SoundResource::Music, -3000.0f},  {1, 0.5f, SoundResource::Effect, -1500.0f},
                          {2, 0.25f, SoundResource::Ambient, -2250.0f}};
    for (const Case& c : cases) {
        server_->SetCategoryVolume(c.type, c.level, false);
        EXPECT_EQ(server_->GetVolume(c.category), c.volume) << c.type << " " << c.level;
        EXPECT_EQ(server_->GetUserVolume(c.category), c.volume);
    }
    Play(0, "a");
    // The music level stays at -3000, left there by the {0, 0.0} case above.
    server_->SetCategoryVolume(1, 1.0f, false);
    Step(0.1);
    EXPECT_EQ(server_->GetCurrentMusic()->GetVolume(), -3000.0f) << "category 1 is the effects, not the music";
}

// A level from a damaged profile reaches the buffer as a volume it can hold: clamped to
// 0 ... 1, and one that is no number keeps the category's volume.
TEST_F(SoundServerTest, LevelsOutsideTheRangeAreClampedAndNaNIsIgnored) {
    Play(0, "a");
    server_->SetCategoryVolume(0, 0.5f, false);
    const struct {
        float level;
        float volume;
    } cases[] = {{5.0f, 0.0f}, {1e30f, 0.0f}, {-1e30f, -3000.0f}, {-0.5f, -3000.0f},
                 {std::numeric_limits<float>::infinity(), 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        server_->SetCategoryVolume(0, c.level, false);
        EXPECT_EQ(server_->GetVolume(SoundResource::Music), c.volume) << c.level;
        EXPECT_EQ(server_->GetUserVolume(SoundResource::Music), c.volume) << c.level;
        Step(0.1);
        RefPtr<DirectSoundResource> music = server_->GetCurrentMusic();
        ASSERT_TRUE(music);
        EXPECT_EQ(music->GetSound()->GetBuffer(0)->GetVolume(), int32_t(c.volume)) << c.level;
    }
}

// A muted category still creates and starts new sounds, but paused. The paused music survives the
// update that would release a finished sound, and unmuting with the same call plays it.
TEST_F(SoundServerTest, MutedCategoryStartsNewSoundsPausedUntilUnmuted) {
    server_->SetCategoryVolume(0, 0.5f, true);
    Play(0, "a");
    RefPtr<DirectSoundResource> a = server_->GetCurrentMusic();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsPaused());
    EXPECT_FALSE(a->IsPlaying());
    Step(0.5);
    EXPECT_TRUE(server_->GetSounds().Contains("music:a")) << "a paused sound is not released";
    server_->SetCategoryVolume(0, 0.5f, false);
    EXPECT_TRUE(a->IsPlaying());
    server_->SetCategoryVolume(1, 1.0f, true);
    Play(1, "bell");
    EXPECT_TRUE(server_->GetEffect()->IsPaused());
}

TEST_F(SoundServerTest, PauseAllHoldsEverythingAndResumeLeavesTheEffectPaused) {
    TestSupport::ConsoleLog log;
    Play(0, "a");
    Play(2, "wind");
    Play(1, "bell");
    RefPtr<DirectSoundResource> bell = server_->GetEffect();
    Play(0, "b");
    // PauseAll writes "PAUSE ALL", pauses music, ambient and the effect, and empties the effect
    // slot.
    server_->PauseAll();
    EXPECT_NE(log.Output().find("PAUSE ALL\n"), std::string::npos);
    EXPECT_TRUE(server_->GetCurrentMusic()->IsPaused());
    EXPECT_TRUE(server_->GetAmbient()->IsPaused());
    EXPECT_TRUE(bell->IsPaused());
    EXPECT_FALSE(server_->GetEffect());
    // The a-to-b cross-fade needs only 4 s. After 10 s of updates it is still running, so the fade
    // clock does not advance while paused.
    Step(10.0);
    EXPECT_TRUE(server_->IsCrossFading()) << "nothing runs while all is paused";
    server_->ResumeAll();
    EXPECT_TRUE(server_->GetCurrentMusic()->IsPlaying());
    EXPECT_TRUE(server_->GetAmbient()->IsPlaying());
    // ResumeAll restarts music and ambient. The bell, no longer in the effect slot, stays paused.
    EXPECT_TRUE(bell->IsPaused());
}

TEST_F(SoundServerTest, PauseSoundActsOnOneKind) {
    TestSupport::ConsoleLog log;
    Play(0, "a");
    Play(2, "wind");
    server_->PauseSound("music", false);
    EXPECT_TRUE(server_->GetCurrentMusic()->IsPaused());
    EXPECT_TRUE(server_->GetAmbient()->IsPlaying());
    server_->PauseSound("music", true);
    EXPECT_TRUE(server_->GetCurrentMusic()->IsPlaying());
    server_->PauseSound("effect", false);  // no effect plays: nothing happens
    const std::string text = log.Output();
    // Pause and resume each log one entry with no line break between them. The paused effect
    // request adds nothing, since the text after "Pause" holds exactly these two.
    EXPECT_EQ(text.substr(text.find("Pause")), "Pause music:aUnPause music:a");
}

TEST_F(SoundServerTest, StopAllSoundsKeepsTheMusicAndTheAmbientSlot) {
    Play(0, "a");
    Play(2, "wind");
    Play(1, "bell");
    // StopAllSounds stops the ambient and the effects and releases them, leaving only the music in
    // the table. The ambient slot keeps its id.
    server_->StopAllSounds();
    EXPECT_TRUE(server_->GetCurrentMusic()->IsPlaying());
    EXPECT_FALSE(server_->GetAmbient()->IsPlaying());
    EXPECT_EQ(server_->GetSounds().Size(), 1);
    // Because the slot still holds "wind", this request counts as the same id and does not restart
    // it. Only StopAmbient clears the slot.
    Play(2, "wind");
    EXPECT_FALSE(server_->GetAmbient()->IsPlaying()) << "the slot still holds that id";
    server_->StopAmbient();
    Play(2, "wind");
    EXPECT_TRUE(server_->GetAmbient()->IsPlaying());
    server_->StopMusic();
    EXPECT_FALSE(server_->GetCurrentMusic());
    EXPECT_EQ(server_->GetCurrentMusicName(), "");
}

TEST_F(SoundServerTest, FadesMoveTheCategoryLevel) {
    Play(0, "a");
    // Before any volume request the user level is 0: a fade out ends at once, at 0.
    server_->FadeMusic(false, 100);
    Step(0.1);
    EXPECT_EQ(server_->GetVolume(SoundResource::Music), 0.0f);

    // From -1500 the level falls by 1500 a second to -3000, seen one update late.
    server_->SetCategoryVolume(0, 0.5f, false);
    server_->FadeMusic(false, 100);
    // Fading at 1500 per second from -1500: after 0.5 s the level is -2250, and after 1 s it
    // reaches -3000, where it stops.
    Step(0.5);
    EXPECT_NEAR(server_->GetVolume(SoundResource::Music), -2250.0f, 0.5f);
    EXPECT_NEAR(server_->GetCurrentMusic()->GetVolume(), -2250.0f, 0.5f);
    Step(0.5);
    EXPECT_NEAR(server_->GetVolume(SoundResource::Music), -3000.0f, 0.5f);
    Step(0.5);
    EXPECT_EQ(server_->GetVolume(SoundResource::Music), -3000.0f);
    Step(0.5);
    EXPECT_EQ(server_->GetVolume(SoundResource::Music), -3000.0f) << "the fade has ended";

    // A fade in rises from the user level; percent 50 ends at half of it.
    server_->FadeMusic(true, 50);
    Step(0.1);
    EXPECT_NEAR(server_->GetVolume(SoundResource::Music), -1350.0f, 0.5f);
    Step(0.4);
    EXPECT_NEAR(server_->GetVolume(SoundResource::Music), -750.0f, 0.5f);
    Step(0.1);
    EXPECT_EQ(server_->GetVolume(SoundResource::Music), -750.0f) << "ended at its target";

    server_->SetCategoryVolume(2, 0.5f, false);
    Play(2, "wind");
    server_->FadeAmbient(false, 100);
    Step(0.5);
    EXPECT_NEAR(server_->GetAmbient()->GetVolume(), -2250.0f, 0.5f);
    Step(0.75);
    Step(0.1);
    // The ambient fade keeps its last computed level instead of the target.
    EXPECT_NEAR(server_->GetVolume(SoundResource::Ambient), -3525.0f, 0.5f);
    Step(0.1);
    EXPECT_NEAR(server_->GetVolume(SoundResource::Ambient), -3525.0f, 0.5f);
}

TEST_F(SoundServerTest, UnsafeNamesAreRefusedWithAWarning) {
    // Parent steps, absolute paths, backslashes and control characters including DEL. Each one
    // logs "refused" and adds nothing to the table.
    const char* const names[] = {"../a", "x/../../a", "/etc/a", "a\\b", "a\x01", "a\nb", "a\x7f"};
    for (const char* name : names) {
        TestSupport::ConsoleLog log;
        Play(1, name);
        EXPECT_NE(log.Output().find("refused"), std::string::npos) << name;
        EXPECT_EQ(server_->GetSounds().Size(), 0) << name;
    }
    // A message built by hand with an absolute resourceName, passed straight to PlaySound, is
    // refused too.
    RefPtr<Audio::PlayWave> raw = Wave(1, "x");
    raw->resourceName = "/tmp/x";
    TestSupport::ConsoleLog log;
    server_->PlaySound(raw);
    EXPECT_NE(log.Output().find("refused"), std::string::npos);
}

TEST_F(SoundServerTest, MissingAndDamagedFilesFailOnlyThatSound) {
    // A file that does not exist logs nothing and leaves no music. A damaged file is named in the
    // log with "cannot be played". Either way the server keeps working for the next request.
    Play(0, "nothing");
    EXPECT_FALSE(server_->GetCurrentMusic()) << "a missing file is dropped silently";
    TestSupport::ConsoleLog log;
    Play(0, "broken");
    EXPECT_FALSE(server_->GetCurrentMusic());
    EXPECT_NE(log.Output().find("broken.ogg"), std::string::npos) << log.Output();
    EXPECT_NE(log.Output().find("cannot be played"), std::string::npos);
    Play(0, "a");
    EXPECT_TRUE(server_->GetCurrentMusic()->IsPlaying()) << "the game goes on";
}

TEST_F(SoundServerTest, LoaderResolvesTheIdAndMakesStreamsOfItsSegmentSize) {
    TestSupport::ConsoleLog log;
    struct Case {
        bool looped;
        uint32_t segment;
    };
    // Looped streams use 131072-byte segments and single-play streams 32768, and the buffer always
    // holds four segments. The sound is unloaded and the server reopened before the next case.
    for (const Case& c : {Case{true, 131072u}, Case{false, 32768u}}) {
        RefPtr<DirectSoundResource> sound = server_->CreateSound("music:a", true, c.looped);
        ASSERT_TRUE(sound);
        auto* stream = static_cast<Audio::CStreamingSound*>(sound->GetSound().Get());
        EXPECT_EQ(stream->GetSegmentSize(), c.segment);
        EXPECT_EQ(stream->GetBufferSize(), 4 * c.segment);
        sound->Unload();
        server_->Close();
        ASSERT_TRUE(server_->Open());
    }
    const std::string resolved = (sounds_->Path() / "music/a.ogg").string() + "'";
    const std::string text = log.Output();
    // The loader logs the id and the file path it resolved to on the same line, so the path is
    // searched from where that line starts.
    const size_t line = text.find("SoundLoader::OnLoadRequested(): ResourceId 'music:a' resolved to '");
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_NE(text.find(resolved, line), std::string::npos) << text;
}

TEST_F(SoundServerTest, VolumeReachesTheBufferInWholeHundredths) {
    Play(1, "bell");
    RefPtr<DirectSoundResource> bell = server_->GetEffect();
    bell->SetVolume(-1499.7f);
    bell->Update();
    // The float volume reaches the buffer truncated toward zero: -1499.7 becomes -1499.
    EXPECT_EQ(bell->GetSound()->GetBuffer(uint32_t(bell->GetPlayingBuffer()))->GetVolume(), -1499);
    RefPtr<DirectSoundResource> idle = DirectSoundResource::Create();
    idle->Stop();  // never started: nothing happens
    // A resource that never played reports -1 as its playing buffer, and Stop on it changes
    // nothing.
    EXPECT_EQ(idle->GetPlayingBuffer(), -1);
}

TEST_F(SoundServerTest, ArchivedOnlySoundIsNotPlayed) {
    // The sound assigns point at a folder that holds no such file; the list of sounds
    // stays empty whatever archives hold.
    Play(2, "only_in_archive");
    EXPECT_FALSE(server_->GetAmbient());
}

class SoundServerDeviceTest : public SoundTest::SoundServerFixture {};

TEST_F(SoundServerDeviceTest, DeviceThatCannotOpenLeavesTheGameSilentAndSaysSo) {
    // With no device factory, the server opens a real device through SDL. The unknown driver named
    // in SDL_AUDIODRIVER makes that fail, and the variable is cleared before the checks.
    Audio::CSoundManager::SetDeviceFactory(nullptr);
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    TestSupport::ConsoleLog log;
    EXPECT_FALSE(server_->Open());
    unsetenv("SDL_AUDIODRIVER");
    // A device failure makes the server unavailable, unlike the missing-window case below.
    EXPECT_FALSE(server_->IsAvailable());
    EXPECT_NE(log.Output().find("Sound device not available"), std::string::npos) << log.Output();
}

TEST_F(SoundServerDeviceTest, NoWindowMeansNotOpenButAvailable) {
    // A window query answering 0 makes Open fail, yet the server stays available.
    Audio::DirectSoundServer::SetWindowQuery([] { return intptr_t(0); });
    EXPECT_FALSE(server_->Open());
    EXPECT_TRUE(server_->IsAvailable());
    // The window is asked of the graphics interface; before its window opens it answers 0.
    Audio::DirectSoundServer::SetWindowQuery(nullptr);
    EXPECT_FALSE(server_->Open()) << "no graphics interface";
    RefPtr<Graphics::GraphicsInterface> graphics = Graphics::GraphicsInterface::Create();
    graphics->Open();
    EXPECT_FALSE(server_->Open());
    EXPECT_TRUE(server_->IsAvailable());
    graphics->Close();
}

}  // namespace
