// A sound server on the null audio device with a clock the test moves, and a set of
// sounds made once per test program: music "a" and "b" (1 s), ambient "wind" and "rain"
// (1 s), effects "click" (0.1 s) and "bell" (0.5 s), and a damaged music "broken".
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "io/ioserver.h"
#include "render/coreaudio/directsoundserver.h"
#include "render/coreaudio/messages/playwave.h"
#include "render/coreaudio/v2sound/csoundmanager.h"
#include "tests/render/coreaudio/soundfixtures.h"
#include "tests/support/tempdir.h"

namespace SoundTest {

class SoundServerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sounds_ = new TestSupport::TempDir;
        const std::filesystem::path root = sounds_->Path();
        ASSERT_TRUE(MakeOgg((root / "music/a.ogg").string(), 1.0, 2, 22050, "sine 440 sine 440 vol 0.5"));
        ASSERT_TRUE(MakeOgg((root / "music/b.ogg").string(), 1.0, 2, 22050, "sine 660 sine 660 vol 0.5"));
        ASSERT_TRUE(MakeOgg((root / "ambient/wind.ogg").string(), 1.0, 2, 22050, "brownnoise vol 0.3"));
        ASSERT_TRUE(MakeOgg((root / "ambient/rain.ogg").string(), 1.0, 2, 22050, "pinknoise vol 0.3"));
        ASSERT_TRUE(MakeOgg((root / "effects/click.ogg").string(), 0.1, 1, 22050, "square 1000 vol 0.3"));
        ASSERT_TRUE(MakeOgg((root / "effects/bell.ogg").string(), 0.5, 1, 11025, "sine 880 vol 0.5"));
        const std::string a = TestSupport::ReadBytes((root / "music/a.ogg").string());
        WriteFile((root / "music/broken.ogg").string(), a.substr(0, 120));
    }
    static void TearDownTestSuite() {
        delete sounds_;
        sounds_ = nullptr;
    }

    void SetUp() override {
        ioServer_ = IO::IoServer::Create();
        SetSoundAssigns(sounds_->Path());
        Audio::CSoundManager::SetDeviceFactory([this] { return Platform::CreateNullAudioDevice([this] { return now_; }); });
        Audio::DirectSoundServer::SetClock([this] { return now_; });
        // No display here: a window handle that is not 0 stands for the main window.
        Audio::DirectSoundServer::SetWindowQuery([] { return intptr_t(1); });
        server_ = Audio::DirectSoundServer::Create();
    }
    void TearDown() override {
        if (server_ && server_->IsOpen()) server_->Close();
        server_ = nullptr;
        Audio::CSoundManager::SetDeviceFactory(nullptr);
        Audio::DirectSoundServer::SetClock(nullptr);
        Audio::DirectSoundServer::SetWindowQuery(nullptr);
        ioServer_ = nullptr;
    }

    /// A play request as the sound manager makes it: kind 0 music, 1 effect, 2 ambient.
    static RefPtr<Audio::PlayWave> Wave(int32_t kind, const char* name) {
        static const char* const prefixes[] = {"music:", "sound:", "ambient:"};
        RefPtr<Audio::PlayWave> wave = Audio::PlayWave::Create();
        wave->resourceName = String(prefixes[kind]) + name;
        wave->looping = kind != 1;
        wave->kind = kind;
        return wave;
    }
    void Play(int32_t kind, const char* name) { server_->PlaySound(Wave(kind, name)); }
    /// Moves the clock and runs one update of the server.
    void Step(double seconds) {
        now_ += seconds;
        server_->Update();
    }

    static TestSupport::TempDir* sounds_;
    double now_ = 1000.0;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Audio::DirectSoundServer> server_;
};

inline TestSupport::TempDir* SoundServerFixture::sounds_ = nullptr;

}  // namespace SoundTest
