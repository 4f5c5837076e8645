// The game sound manager: the translation of the game's sound messages into audio
// messages, one batch per frame, the stop steps of level loads and saves, and requests
// before activation or after deactivation.
#include <gtest/gtest.h>

#include "game/messages/q2dgamefeature/fadeambient.h"
#include "game/messages/q2dgamefeature/fademusic.h"
#include "game/messages/q2dgamefeature/pausesound.h"
#include "game/messages/q2dgamefeature/startambient.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/startmusic.h"
#include "game/messages/q2dgamefeature/stopambient.h"
#include "game/messages/q2dgamefeature/stopeffect.h"
#include "game/messages/q2dgamefeature/stopmusic.h"
#include "render/coreaudio/messages/fadeambient.h"
#include "render/coreaudio/messages/fademusic.h"
#include "render/coreaudio/messages/pauseallsounds.h"
#include "render/coreaudio/messages/pausesound.h"
#include "render/coreaudio/messages/playwave.h"
#include "render/coreaudio/messages/stopallsounds.h"
#include "render/coreaudio/messages/stopambient.h"
#include "render/coreaudio/messages/stopeffect.h"
#include "render/coreaudio/messages/stopmusic.h"
#include "render/coreaudio/soundmanager.h"
#include "tests/render/coreaudio/soundserverfixture.h"

namespace {

// Fixture for the game-side manager: it installs a device factory so every CSoundManager device
// comes from Platform::CreateNullAudioDevice, and it creates the manager but does not activate it,
// so each test picks the point at which the audio side exists.
class SoundManagerTest : public SoundTest::SoundServerFixture {
protected:
    void SetUp() override {
        SoundServerFixture::SetUp();
        // The fixture's own server is dropped here; the manager sets up its audio side itself when
        // activated, as the last test shows by GetAudioInterface being empty before OnActivate and
        // after OnDeactivate.
        server_ = nullptr;
        Audio::CSoundManager::SetDeviceFactory([] { return Platform::CreateNullAudioDevice(); });
        manager_ = SoundManager::Create();
    }
    void TearDown() override {
        // Only an active manager is deactivated, because the last test already deactivates its
        // manager. The manager is released before the base fixture tears down.
        if (manager_->IsActive()) manager_->OnDeactivate();
        manager_ = nullptr;
        SoundServerFixture::TearDown();
    }
    // The messages queued in the batch that has not yet been posted. It depends on
    // GetAudioInterface, which exists only between OnActivate and OnDeactivate.
    const Array<RefPtr<Messaging::Message>>& Pending() const {
        return manager_->GetAudioInterface()->GetPendingBatch()->GetMessages();
    }
    // Checks that the index is inside the pending batch and that the message there has the id of
    // T, printing the actual type name when it differs, then returns it as T.
    template <class T>
    T* At(int32_t index) const {
        EXPECT_LT(index, Pending().Size());
        EXPECT_TRUE(Pending()[index]->CheckId(T::Id)) << Pending()[index]->GetTypeRecord()->GetName().AsCharPtr();
        return static_cast<T*>(Pending()[index].Get());
    }

    RefPtr<SoundManager> manager_;
};

// Eleven requests go in, and the last is a plain Message rather than a game sound request. That is
// why ten audio messages are expected, each at the index of its request.
TEST_F(SoundManagerTest, GameMessagesBecomeAudioMessagesInRequestOrder) {
    manager_->OnActivate();
    EXPECT_EQ(SoundManager::Instance(), manager_.Get());

    RefPtr<Q2DGameFeature::StartMusic> music = Q2DGameFeature::StartMusic::Create();
    music->name = "mainmenu";
    RefPtr<Q2DGameFeature::StartMusic> music2 = Q2DGameFeature::StartMusic::Create();
    music2->name = "lvl_music";
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = "item_found";
    effect->loop = true;
    RefPtr<Q2DGameFeature::StartAmbient> ambient = Q2DGameFeature::StartAmbient::Create();
    ambient->name = "amb_s01";
    RefPtr<Q2DGameFeature::FadeMusic> fadeMusic = Q2DGameFeature::FadeMusic::Create();
    fadeMusic->louder = true;
    fadeMusic->percent = 40;
    RefPtr<Q2DGameFeature::FadeAmbient> fadeAmbient = Q2DGameFeature::FadeAmbient::Create();
    fadeAmbient->percent = 60;
    RefPtr<Q2DGameFeature::PauseSound> pause = Q2DGameFeature::PauseSound::Create();
    pause->category = "music";
    const RefPtr<Messaging::Message> requests[] = {
        music.Get(), music2.Get(), effect.Get(), ambient.Get(), Q2DGameFeature::StopMusic::Create(),
        Q2DGameFeature::StopAmbient::Create(), Q2DGameFeature::StopEffect::Create(), fadeMusic.Get(),
        fadeAmbient.Get(), pause.Get(), Messaging::Message::Create()};
    for (const RefPtr<Messaging::Message>& request : requests) manager_->HandleMessage(request);

    ASSERT_EQ(Pending().Size(), 10) << "one audio message per request; others are ignored";
    // Expected PlayWave fields per start request. Kind 0, 1 and 2 go with the prefixes music:,
    // sound: and ambient:.
    struct Wave {
        const char* resourceName;
        bool looping;
        int32_t kind;
        bool loopRequested;
    };
    // The effect asked with loop = true comes out with looping false and loopRequested true. Music
    // and ambient loop without being asked.
    const Wave waves[] = {{"music:mainmenu", true, 0, false},
                          {"music:lvl_music", true, 0, false},
                          {"sound:item_found", false, 1, true},
                          {"ambient:amb_s01", true, 2, false}};
    for (int32_t i = 0; i < 4; i++) {
        Audio::PlayWave* wave = At<Audio::PlayWave>(i);
        EXPECT_EQ(wave->resourceName, waves[i].resourceName);
        EXPECT_EQ(wave->looping, waves[i].looping);
        EXPECT_EQ(wave->kind, waves[i].kind);
        EXPECT_EQ(wave->loopRequested, waves[i].loopRequested);
        EXPECT_EQ(wave->count, 1);
        EXPECT_TRUE(wave->flag);
    }
    At<Audio::StopMusic>(4);
    At<Audio::StopAmbient>(5);
    At<Audio::StopEffect>(6);
    EXPECT_TRUE(At<Audio::FadeMusic>(7)->fadeIn);
    EXPECT_EQ(At<Audio::FadeMusic>(7)->percent, 40);
    EXPECT_FALSE(At<Audio::FadeAmbient>(8)->fadeIn);
    EXPECT_EQ(At<Audio::FadeAmbient>(8)->percent, 60);
    EXPECT_EQ(At<Audio::PauseSound>(9)->soundType, "music");
    EXPECT_FALSE(At<Audio::PauseSound>(9)->resume) << "a default pause request pauses";

    // PauseAllSounds goes into the same pending batch after the ten translated requests, so it
    // lands at index 10.
    manager_->PauseAllSounds(false);
    EXPECT_FALSE(At<Audio::PauseAllSounds>(10)->pause);
}

TEST_F(SoundManagerTest, EachFramePostsOneBatchEvenAnEmptyOne) {
    manager_->OnActivate();
    RefPtr<Messaging::BatchMessage> first = manager_->GetAudioInterface()->GetPendingBatch();
    // OnFrame posts the pending batch and opens a new one, so the second pointer differs. Wait
    // then returns once the first batch is handled.
    manager_->OnFrame();
    RefPtr<Messaging::BatchMessage> second = manager_->GetAudioInterface()->GetPendingBatch();
    EXPECT_NE(first, second);
    manager_->GetAudioInterface()->Wait(first.Get());
    EXPECT_TRUE(first->Handled());
    // No frame runs between these steps. OnResetGame alone is what gets the second batch handled.
    manager_->OnResetGame();
    manager_->GetAudioInterface()->Wait(second.Get());
    EXPECT_TRUE(second->Handled()) << "a reset posts the pending batch at once";
}

TEST_F(SoundManagerTest, LeavingALevelAndLoadingTheNextKeepTheMusic) {
    manager_->OnActivate();
    manager_->OnSave();
    manager_->OnLoad();
    // Save followed by load queues StopAllSounds, StopAmbient and StopEffect, and no StopMusic, so
    // the track keeps playing into the next level.
    ASSERT_EQ(Pending().Size(), 3);
    At<Audio::StopAllSounds>(0);
    At<Audio::StopAmbient>(1);
    At<Audio::StopEffect>(2);
}

TEST_F(SoundManagerTest, ASaveThatKeepsTheLevelStopsNothing) {
    manager_->OnActivate();
    manager_->OnSaveKeepingLevel();
    EXPECT_EQ(Pending().Size(), 0);
}

TEST_F(SoundManagerTest, RequestsBeforeActivationAndAfterDeactivationDoNothing) {
    RefPtr<Q2DGameFeature::StartMusic> music = Q2DGameFeature::StartMusic::Create();
    music->name = "mainmenu";
    // Before activation there is no audio interface. The request, the frame and the load are
    // dropped rather than kept, so the batch opened by OnActivate starts empty.
    manager_->HandleMessage(music.Get());
    manager_->OnFrame();
    manager_->OnLoad();
    EXPECT_FALSE(manager_->GetAudioInterface());
    manager_->OnActivate();
    EXPECT_EQ(Pending().Size(), 0);
    manager_->OnDeactivate();
    EXPECT_FALSE(manager_->GetAudioInterface());
    manager_->HandleMessage(music.Get());
    manager_->PauseAllSounds(true);
    manager_->OnFrame();
    // After deactivation, the requests are again ignored, and the audio interface's singleton is
    // gone as well.
    EXPECT_EQ(Audio::Win32AudioInterface::Instance(), nullptr);
}

}  // namespace
