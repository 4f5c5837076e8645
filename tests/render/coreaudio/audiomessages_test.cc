// The audio message classes and the portable audio twins: registered names, FourCCs and
// defaults; the portable server's music, ambient and stop rules and its sounds' fades.
#include <gtest/gtest.h>

#include "foundation/core/factory.h"
#include "render/coreaudio/audiohandler.h"
#include "render/coreaudio/audiointerface.h"
#include "render/coreaudio/audioserver.h"
#include "render/coreaudio/audiosound.h"
#include "render/coreaudio/messages/fadeambient.h"
#include "render/coreaudio/messages/fademusic.h"
#include "render/coreaudio/messages/isaudioavailable.h"
#include "render/coreaudio/messages/pauseallsounds.h"
#include "render/coreaudio/messages/pausesound.h"
#include "render/coreaudio/messages/playwave.h"
#include "render/coreaudio/messages/setupaudio.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/coreaudio/messages/stopallsounds.h"
#include "render/coreaudio/messages/stopambient.h"
#include "render/coreaudio/messages/stopeffect.h"
#include "render/coreaudio/messages/stopmusic.h"
#include "tests/render/coreaudio/soundserverfixture.h"

namespace {

// Each class must be found both by its four-character code and by its registered name. The list
// covers the interface, handler, server, sound, file and resource classes as well as the messages.
TEST(AudioMessagesTest, EveryClassIsCreatedByNameAndFourCC) {
    const std::pair<const char*, const char*> classes[] = {
        {"Audio::SetupAudio", "saud"},      {"Audio::StopAmbient", "stam"},     {"Audio::StopMusic", "stmu"},
        {"Audio::StopEffect", "stef"},      {"Audio::PlaySoundBase", "psba"},   {"Audio::PlayWave", "pwav"},
        {"Audio::SetVolumeByCategory", "svbc"}, {"Audio::FadeAmbient", "faam"}, {"Audio::FadeMusic", "famu"},
        {"Audio::StopAllSounds", "stas"},   {"Audio::PauseAllSounds", "paso"},  {"Audio::PauseSound", "psnd"},
        {"Audio::IsAudioAvailable", "1243"}, {"Audio::AudioInterface", "AUDI"}, {"Audio::AudioHandler", "AUDH"},
        {"Audio::AudioServerBase", "AUSB"}, {"Audio::AudioServer", "AUSE"},     {"Audio::AudioSoundBase", "ASOB"},
        {"Audio::AudioSound", "AUSO"},      {"Audio::Win32AudioInterface", "WUDI"}, {"Audio::Win32AudioHandler", "WUDH"},
        {"Audio::SoundServerBase", "V2SB"}, {"Audio::DirectSoundServer", "NDSS"},      {"SoundManager", "SNDM"},
        {"Audio::OggFile", "OGGF"},         {"Audio::CSoundManager", "ACSM"},   {"Audio::CSound", "CSND"},
        {"Audio::CStreamingSound", "CSTS"}, {"Audio::SoundResource", "SNDR"},   {"Audio::DirectSoundResource", "NDSR"},
        {"Audio::SoundLoader", "SLDR"}};
    Factory* factory = Factory::Instance();
    for (const auto& [name, code] : classes) {
        // Packs the four characters big-endian, with the first character in the top byte. Each
        // char goes through uint8_t first, so a character with the high bit set is not
        // sign-extended over the upper bytes.
        const uint32_t value = (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                               (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
        const Rtti* byCode = factory->FindRtti(FourCC(value));
        ASSERT_NE(byCode, nullptr) << code;
        EXPECT_EQ(byCode->GetName(), name) << code;
        // Pointer equality: the name lookup must reach the very record the code lookup found, so a
        // name and a code that lead to different records fail here.
        EXPECT_EQ(factory->FindRtti(String(name)), byCode) << name;
    }
    // Creating by name through the factory must give an object whose type record is PlayWave's
    // own, not a base class's.
    RefPtr<Core::RefCounted> made = factory->Create("Audio::PlayWave");
    EXPECT_EQ(made->GetTypeRecord(), &Audio::PlayWave::RTTI);
}

// Pins what a freshly created message carries when the sender sets nothing. For a PlayWave that is
// count 1, gain 1 and offset 0, with flag the only flag set.
TEST(AudioMessagesTest, DefaultsOfTheFields) {
    RefPtr<Audio::PlayWave> wave = Audio::PlayWave::Create();
    EXPECT_TRUE(wave->resourceName.IsEmpty());
    EXPECT_TRUE(wave->flag);
    EXPECT_EQ(wave->count, 1);
    EXPECT_EQ(wave->gain, 1.0f);
    EXPECT_EQ(wave->offset, 0.0f);
    EXPECT_FALSE(wave->option);
    EXPECT_FALSE(wave->looping);
    EXPECT_FALSE(wave->loopRequested);
    EXPECT_TRUE(RefPtr<Audio::PauseAllSounds>(Audio::PauseAllSounds::Create())->pause) << "pauses by default";
    RefPtr<Audio::PauseSound> pause = Audio::PauseSound::Create();
    EXPECT_FALSE(pause->resume) << "pauses by default too";
    EXPECT_TRUE(pause->soundType.IsEmpty());
    EXPECT_FALSE(RefPtr<Audio::SetVolumeByCategory>(Audio::SetVolumeByCategory::Create())->mute);
    EXPECT_FALSE(RefPtr<Audio::FadeMusic>(Audio::FadeMusic::Create())->fadeIn);
    EXPECT_FALSE(RefPtr<Audio::FadeAmbient>(Audio::FadeAmbient::Create())->fadeIn);
    EXPECT_FALSE(RefPtr<Audio::IsAudioAvailable>(Audio::IsAudioAvailable::Create())->available);
    RefPtr<Audio::PlayWave> wave2 = Audio::PlayWave::Create();
    // A check against the base type's RTTI accepts a PlayWave.
    EXPECT_TRUE(wave2->IsA(Audio::PlaySoundBase::RTTI));
}

// Opens a fresh portable AudioServer for each test. Handle returns whether the server took the
// message, which is how the tests tell what this server handles.
class PortableAudioTest : public SoundTest::SoundServerFixture {
protected:
    void SetUp() override {
        SoundServerFixture::SetUp();
        portable_ = Audio::AudioServer::Create();
        portable_->Open();
    }
    bool Handle(const RefPtr<Messaging::Message>& msg) { return portable_->HandleMessage(msg); }
    RefPtr<Audio::AudioServer> portable_;
};

TEST_F(PortableAudioTest, MusicCrossFadesAndTurnsRound) {
    ASSERT_TRUE(Handle(Wave(0, "a").Get()));
    RefPtr<Audio::AudioSoundBase> a = portable_->GetCurrentMusic();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsFadingIn());
    Handle(Wave(0, "a").Get());
    EXPECT_FALSE(portable_->GetNextMusic()) << "the current track again does nothing";
    Handle(Wave(0, "b").Get());
    RefPtr<Audio::AudioSoundBase> b = portable_->GetNextMusic();
    ASSERT_TRUE(b);
    EXPECT_TRUE(a->IsFadingOut());
    EXPECT_TRUE(b->IsFadingIn());
    Handle(Wave(0, "b").Get());
    EXPECT_EQ(portable_->GetSounds().Size(), 2) << "the incoming track again does nothing";
    // Asking again for the outgoing track mid-fade reverses both fades instead of adding a third
    // sound.
    Handle(Wave(0, "a").Get());
    EXPECT_TRUE(a->IsFadingIn()) << "the outgoing track comes back";
    EXPECT_TRUE(b->IsFadingOut());
    Handle(Wave(2, "wind").Get());
    Handle(Wave(2, "rain").Get());
    EXPECT_EQ(portable_->GetAmbientSound()->name.ExtractFileName(), "rain.ogg");
    // Stop and fade messages are consumed, while the availability question and setup return false
    // on this server.
    EXPECT_TRUE(Handle(Audio::StopAllSounds::Create()));
    EXPECT_TRUE(Handle(Audio::FadeMusic::Create()));
    EXPECT_FALSE(Handle(Audio::IsAudioAvailable::Create()));
    EXPECT_FALSE(Handle(Audio::SetupAudio::Create()));
    portable_ = nullptr;
    // Dropping the server must release every sound it held: a count of 1 means only the test's own
    // pointer a remains.
    EXPECT_EQ(a->GetRefCount(), 1) << "the server let go of its sounds";
}

// A wave whose file does not exist is printed and no sound is added. A .wav name ends the process
// with that message, which EXPECT_DEATH checks in a child process.
TEST_F(PortableAudioTest, MissingFileIsPrintedAndDropped) {
    TestSupport::ConsoleLog log;
    Handle(Wave(1, "none").Get());
    EXPECT_NE(log.Output().find("Can't load audio file: "), std::string::npos);
    EXPECT_EQ(portable_->GetSounds().Size(), 0);
    EXPECT_DEATH(portable_->LoadSound("x.wav"), "This file type loading not implemented!");
}

// Fades are linear over three seconds and run only while the state is Playing. A 1.5 s fade-in
// gives 1.5 / 3 = 0.5, and a further 3 s clamps at 1.0 and ends the fade. A 0.75 s fade-out takes
// a quarter off, leaving 0.75.
TEST(PortableSoundTest, FadesAreLinearOverThreeSeconds) {
    RefPtr<Audio::AudioSound> sound = Audio::AudioSound::Create();
    sound->FadeIn();
    sound->Update(1.5);
    EXPECT_EQ(sound->GetVolume(), 1.0f) << "only a playing sound fades";
    sound->state = Audio::AudioSoundBase::Playing;
    sound->FadeIn();
    sound->Update(1.5);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);
    sound->Update(3.0);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
    EXPECT_FALSE(sound->IsFadingIn());
    sound->FadeOut();
    sound->Update(0.75);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.75f);
    // Five seconds runs past the end of the fade-out, so the sound no longer reports fading.
    sound->Update(5.0);
    EXPECT_FALSE(sound->IsFadingOut());
}

}  // namespace
