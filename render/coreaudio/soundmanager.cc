/*
 * Translates the game's sound messages on the main thread into audio messages and queues them on
 * the audio interface, which OnFrame posts once per frame. HandleMessage checks each message in
 * turn and calls the matching Play, Stop, Fade or Pause method, and each of those builds one audio
 * message and hands it to Queue. OnActivate creates and opens the audio interface and OnDeactivate
 * closes and releases it. Queue adds messages only between those two calls and drops them at any
 * other time. Play messages get an assign prefix and a kind number per group: music 0, sound 1,
 * ambient 2.
 */
#include "render/coreaudio/soundmanager.h"

#include "foundation/core/factory.h"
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

VANTRIS_IMPLEMENT_CLASS(SoundManager, "SNDM", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(SoundManager)

namespace {

// The widget library's item-taken event, known by its registered name: that library is
// built after this one.
bool IsItemTaken(const Messaging::Message* msg) {
    // The lookup runs once, on the first call, and its result is kept in a function-local static.
    // If the name is not registered at that moment the pointer stays null, and every later call
    // returns false even if the type is registered afterwards.
    static const Rtti* const itemTaken = Factory::Instance()->FindRtti("CoreUI::ItemTaken");
    return itemTaken && msg->GetTypeRecord() == itemTaken;
}

// The resource name is the prefix joined to the name, so "music:" and "title" give "music:title".
// looping is the group's own setting, loopRequested passes on the caller's wish, and kind is the
// group number the callers pass.
RefPtr<Audio::PlayWave> MakePlayWave(const char* prefix, const String& name, bool looping, int32_t kind,
                                     bool loopRequested) {
    RefPtr<Audio::PlayWave> wave = Audio::PlayWave::Create();
    wave->resourceName = String(prefix) + name;
    wave->looping = looping;
    wave->kind = kind;
    wave->loopRequested = loopRequested;
    return wave;
}

}  // namespace

SoundManager::SoundManager() { VANTRIS_CONSTRUCT_SINGLETON }

SoundManager::~SoundManager() {
    VANTRIS_DESTRUCT_SINGLETON
    audioInterface_ = nullptr;
}

void SoundManager::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Messaging::Message* m = msg.Get();
    // Ids are checked in this order and the first match wins; a message that matches none is
    // ignored.
    if (m->CheckId(Q2DGameFeature::StartMusic::Id)) {
        PlayMusic(static_cast<Q2DGameFeature::StartMusic*>(m)->name);
    } else if (m->CheckId(Q2DGameFeature::StartEffect::Id)) {
        auto* effect = static_cast<Q2DGameFeature::StartEffect*>(m);
        PlaySound(effect->name, effect->loop);
    } else if (m->CheckId(Q2DGameFeature::StartAmbient::Id)) {
        PlayAmbient(static_cast<Q2DGameFeature::StartAmbient*>(m)->name);
    } else if (m->CheckId(Q2DGameFeature::StopMusic::Id)) {
        StopMusic();
    } else if (m->CheckId(Q2DGameFeature::StopAmbient::Id)) {
        StopAmbient();
    } else if (m->CheckId(Q2DGameFeature::StopEffect::Id)) {
        StopEffects();
    } else if (m->CheckId(Q2DGameFeature::FadeMusic::Id)) {
        FadeMusic(static_cast<Q2DGameFeature::FadeMusic*>(m));
    } else if (m->CheckId(Q2DGameFeature::FadeAmbient::Id)) {
        FadeAmbient(static_cast<Q2DGameFeature::FadeAmbient*>(m));
    } else if (IsItemTaken(m)) {
        PlaySound("item_taken", false);
    } else if (m->CheckId(Q2DGameFeature::PauseSound::Id)) {
        auto* pause = static_cast<Q2DGameFeature::PauseSound*>(m);
        PauseSound(pause->category, pause->resume);
    }
}

void SoundManager::OnActivate() {
    Game::Manager::OnActivate();
    // A fresh interface is made on each activation; assigning the RefPtr releases any interface
    // left from before.
    audioInterface_ = Audio::Win32AudioInterface::Create();
    audioInterface_->Open();
}

void SoundManager::OnDeactivate() {
    // Only an open interface is closed and released. One that is not open stays referenced until
    // the next activation or destruction.
    if (audioInterface_ && audioInterface_->IsOpen()) {
        audioInterface_->Close();
        audioInterface_ = nullptr;
    }
    Game::Manager::OnDeactivate();
}

void SoundManager::OnFrame() {
    // Flushing every frame sends the messages queued during a frame to the audio thread together.
    if (audioInterface_) audioInterface_->FlushBatch();
}

void SoundManager::OnLoad() {
    // Ambient is stopped before effects, and music is left playing through the load.
    Queue(Audio::StopAmbient::Create());
    Queue(Audio::StopEffect::Create());
}

void SoundManager::OnSave() { Queue(Audio::StopAllSounds::Create()); }

void SoundManager::OnSaveKeepingLevel() {}

void SoundManager::OnResetGame() {
    // Posts whatever is pending at once instead of waiting for the next frame.
    if (audioInterface_) audioInterface_->FlushBatch();
}

void SoundManager::Queue(const RefPtr<Messaging::Message>& msg) {
    // Before activation and after deactivation a request goes nowhere.
    if (audioInterface_) audioInterface_->QueueMessage(msg);
}

// Like every request here, this goes through Queue, so it does nothing before activation.
void SoundManager::PauseAllSounds(bool pause) {
    RefPtr<Audio::PauseAllSounds> msg = Audio::PauseAllSounds::Create();
    msg->pause = pause;
    Queue(msg.Get());
}

// Music is a looping group (kind 0) and never carries a loop request.
void SoundManager::PlayMusic(String name) { Queue(MakePlayWave("music:", name, true, 0, false).Get()); }

// Effects are not a looping group (kind 1); loopRequested is the caller's own loop flag, passed
// through.
void SoundManager::PlaySound(String name, bool loopRequested) {
    Queue(MakePlayWave("sound:", name, false, 1, loopRequested).Get());
}

// Ambient loops as a group (kind 2) and never carries a loop request.
void SoundManager::PlayAmbient(String name) { Queue(MakePlayWave("ambient:", name, true, 2, false).Get()); }

void SoundManager::StopMusic() { Queue(Audio::StopMusic::Create()); }

void SoundManager::StopAmbient() { Queue(Audio::StopAmbient::Create()); }

void SoundManager::StopEffects() { Queue(Audio::StopEffect::Create()); }

void SoundManager::PauseSound(String soundType, bool resume) {
    RefPtr<Audio::PauseSound> msg = Audio::PauseSound::Create();
    msg->soundType = soundType;
    msg->resume = resume;
    Queue(msg.Get());
}

// The game message's louder flag becomes fadeIn, and percent is copied unchanged.
void SoundManager::FadeAmbient(const RefPtr<Q2DGameFeature::FadeAmbient>& msg) {
    RefPtr<Audio::FadeAmbient> fade = Audio::FadeAmbient::Create();
    fade->fadeIn = msg->louder;
    fade->percent = msg->percent;
    Queue(fade.Get());
}

// Same mapping as FadeAmbient: louder becomes fadeIn and percent is copied.
void SoundManager::FadeMusic(const RefPtr<Q2DGameFeature::FadeMusic>& msg) {
    RefPtr<Audio::FadeMusic> fade = Audio::FadeMusic::Create();
    fade->fadeIn = msg->louder;
    fade->percent = msg->percent;
    Queue(fade.Get());
}
