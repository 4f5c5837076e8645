/*
 * Keeps every playing sound in one list and steers the sounds by kind: music, effect or ambient.
 * HandleMessage turns play and stop messages into LoadSound and StopKind calls. PlayWaveMessage
 * also tracks one ambient sound and up to two music tracks, current and next, for cross-fades.
 * Update advances each sound by the time since its last call, releases finished sounds, and moves
 * the next track into the current slot when the current one ends. Open and Close only switch the
 * open flag that the handler checks.
 */
#include "render/coreaudio/audioserverbase.h"

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"
#include "io/assignregistry.h"
#include "render/coreaudio/messages/fadeambient.h"
#include "render/coreaudio/messages/fademusic.h"
#include "render/coreaudio/messages/pauseallsounds.h"
#include "render/coreaudio/messages/pausesound.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/coreaudio/messages/stopallsounds.h"
#include "render/coreaudio/messages/stopambient.h"
#include "render/coreaudio/messages/stopeffect.h"
#include "render/coreaudio/messages/stopmusic.h"
#include "render/coreaudio/audiosound.h"
#include "render/coreaudio/oggfile.h"
#include "render/coreaudio/soundserverbase.h"

VANTRIS_IMPLEMENT_CLASS(Audio::AudioServerBase, "AUSB", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Audio::AudioServerBase)

namespace Audio {

namespace {

// These values match PlayWave's kind field; a sound of any other kind is not played.
constexpr int32_t kMusic = 0;
constexpr int32_t kEffect = 1;
constexpr int32_t kAmbient = 2;

}  // namespace

AudioServerBase::AudioServerBase() : lastUpdateTime_(0.0), isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

AudioServerBase::~AudioServerBase() { VANTRIS_DESTRUCT_SINGLETON }

bool AudioServerBase::Open() {
    isOpen_ = true;
    return true;
}

void AudioServerBase::Close() { isOpen_ = false; }

// Sounds are stopped here but not erased; Update erases a sound only once its state is Finished.
void AudioServerBase::StopKind(int32_t kind) {
    for (int32_t i = 0; i < sounds_.Size(); i++) {
        if (sounds_[i]->kind == kind) sounds_[i]->Stop();
    }
}

bool AudioServerBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    const Messaging::Message* m = msg.Get();
    if (m->CheckId(PlayWave::Id)) {
        PlayWaveMessage(*static_cast<const PlayWave*>(m));
    } else if (m->CheckId(StopAmbient::Id)) {
        StopKind(kAmbient);
    } else if (m->CheckId(StopMusic::Id)) {
        StopKind(kMusic);
    } else if (m->CheckId(StopEffect::Id)) {
        StopKind(kEffect);
    } else if (m->CheckId(StopAllSounds::Id)) {
        StopKind(kAmbient);
        StopKind(kMusic);
        StopKind(kEffect);
    } else if (!(m->CheckId(PauseSound::Id) || m->CheckId(SetVolumeByCategory::Id) || m->CheckId(FadeMusic::Id) ||
                 m->CheckId(FadeAmbient::Id) || m->CheckId(PauseAllSounds::Id))) {
        return false;
    }
    return true;
}

void AudioServerBase::PlayWaveMessage(const PlayWave& msg) {
    // The name is checked before it is resolved, so a refused name never reaches the file system.
    if (!SoundServerBase::IsSafeSoundName(msg.resourceName)) {
        Warning("Sound '%s' refused: a sound name may not hold \"..\", a leading \"/\", \"\\\" or control characters\n",
                msg.resourceName.AsCharPtr());
        return;
    }
    String fileName = IO::AssignRegistry::Instance()->ResolveAssignsInString(msg.resourceName);
    fileName.Append(".ogg");
    // Effects and ambients always start at once, and a new ambient stops the previous one.
    if (msg.kind == kEffect || msg.kind == kAmbient) {
        RefPtr<AudioSoundBase> sound = LoadSound(fileName);
        if (!sound) return;
        sound->kind = msg.kind;
        sound->Play();
        if (msg.kind == kAmbient) {
            if (ambientSound_) ambientSound_->Stop();
            ambientSound_ = sound;
        }
        sounds_.Append(sound);
        return;
    }
    if (msg.kind != kMusic) return;
    // There are four music cases. With no track playing, the new one fades in as current. With one
    // track playing, a different track fades in as next while the current one fades out. During a
    // cross-fade the current track can come back, or a third track can arrive. Example of the last
    // case: with A current and B next, playing C fades B out and C in, then B becomes current and
    // C next.
    if (!currentMusic_) {
        RefPtr<AudioSoundBase> sound = LoadSound(fileName);
        if (!sound) return;
        sound->kind = kMusic;
        currentMusic_ = sound;
        sound->FadeIn();
        sound->Play();
        sounds_.Append(sound);
    } else if (!nextMusic_) {
        // Asking again for the only playing track changes nothing.
        if (currentMusic_->name == fileName) return;
        RefPtr<AudioSoundBase> sound = LoadSound(fileName);
        if (!sound) return;
        sound->kind = kMusic;
        nextMusic_ = sound;
        sound->FadeIn();
        sound->Play();
        sounds_.Append(sound);
        currentMusic_->FadeOut();
    } else if (currentMusic_->name == fileName) {
        // The track that fades out comes back: the cross-fade turns round.
        currentMusic_->FadeIn();
        nextMusic_->FadeOut();
    } else if (nextMusic_->name != fileName) {
        RefPtr<AudioSoundBase> sound = LoadSound(fileName);
        if (!sound) return;
        sound->kind = kMusic;
        nextMusic_->FadeOut();
        sound->FadeIn();
        sound->Play();
        sounds_.Append(sound);
        currentMusic_ = nextMusic_;
        nextMusic_ = sound;
    }
}

RefPtr<AudioSoundBase> AudioServerBase::LoadSound(const String& fileName) {
    // Only .ogg names are loaded, and PlayWaveMessage always appends that extension.
    if (fileName.GetFileExtension() != "ogg") Error("This file type loading not implemented!");
    RefPtr<OggFile> file = OggFile::Create();
    // A file that cannot be opened yields a null sound, which every caller checks before use.
    if (!file->Open(fileName)) {
        file->Close();
        Print("Can't load audio file: %s", fileName.AsCharPtr());
        return RefPtr<AudioSoundBase>();
    }
    const int32_t size = file->GetSize();
    // At least one byte is allocated, so an empty file still gets a buffer.
    void* samples = Memory::Alloc(Memory::ResourceHeap, size_t(size > 0 ? size : 1));
    file->Read(samples, size);
    const int32_t channels = file->GetFormat().channels;
    const int32_t rate = int32_t(file->GetFormat().samplesPerSec);
    file->Close();
    RefPtr<AudioSoundBase> sound = AudioSound::Create();
    sound->SetData(samples, size, channels, rate);
    sound->name = fileName;
    Memory::Free(Memory::ResourceHeap, samples);
    return sound;
}

void AudioServerBase::Update() {
    // The first call starts the timer, so the elapsed step it passes to each sound is 0.
    if (!timer_.IsRunning()) {
        timer_.Start();
        lastUpdateTime_ = timer_.GetTime();
    }
    const double now = timer_.GetTime();
    for (int32_t i = 0; i < sounds_.Size();) {
        RefPtr<AudioSoundBase> sound = sounds_[i];
        sound->Update(now - lastUpdateTime_);
        // i advances only past sounds that are kept, so the entry after an erased one is not
        // skipped.
        if (sound->state != AudioSoundBase::Finished) {
            i++;
            continue;
        }
        sound->ReleaseSound();
        if (sound == nextMusic_) {
            nextMusic_ = nullptr;
        } else if (sound == currentMusic_) {
            // When the current track finishes, the incoming track takes its place and the next
            // slot empties.
            currentMusic_ = nextMusic_;
            nextMusic_ = nullptr;
        } else if (sound == ambientSound_) {
            ambientSound_ = nullptr;
        }
        sounds_.EraseIndex(i);
    }
    lastUpdateTime_ = now;
}

}  // namespace Audio
