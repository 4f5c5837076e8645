/*
 * Plays one sound through the sound layer. Start rewinds and primes a streaming sound, then plays
 * it as a 2D buffer or as a 3D buffer with the stored 3D parameters, and the play call writes the
 * buffer index it used into playingBuffer_. Stop, Update, Pause, Resume and IsPlaying act on that
 * index, and -1 means no buffer is held. Streaming and looped sounds both play with the looping
 * flag.
 */
#include "render/coreaudio/directsoundresource.h"

#include "foundation/core/debug.h"
#include "render/coreaudio/v2sound/cstreamingsound.h"

VANTRIS_IMPLEMENT_CLASS(Audio::DirectSoundResource, "NDSR", Audio::SoundResource)

namespace Audio {

DirectSoundResource::DirectSoundResource() : playingBuffer_(-1) {}

DirectSoundResource::~DirectSoundResource() {
    if (GetState() == Loaded) DirectSoundResource::Unload();
    sound_ = nullptr;
}

SoundResource::State DirectSoundResource::Load() { return SoundResource::Load(); }

void DirectSoundResource::Unload() {
    if (sound_) sound_->StopAll();
    SoundResource::Unload();
}

void DirectSoundResource::Start() {
    if (!sound_) return;
    if (streaming_) {
        auto* stream = static_cast<CStreamingSound*>(sound_.Get());
        stream->RewindAll();
        // The first buffer is filled before Play so that mixing starts on data, and the fill is
        // given the looped flag.
        stream->FillBuffer(stream->GetBuffer(0), looped_);
        playingBuffer_ = 0;
    }
    uint32_t playFlags = (looped_ || streaming_) ? DSBPLAY_LOOPING : 0;
    // Truncation toward zero: for example, -1500.7 becomes -1500.
    const int32_t volume = int32_t(volume_);
    if (is2D_) {
        if (::Audio::Failed(sound_->Play(uint32_t(priority_), playFlags, volume, 0, 0, &playingBuffer_))) {
            Print("DirectSoundResource::Start():\tfailed to start 2D sound '%s'\n", GetResourceId().AsCharPtr());
        }
    } else {
        // 3D buffers are additionally flagged to end by distance or by priority.
        playFlags |= DSBPLAY_TERMINATEBY_DISTANCE | DSBPLAY_TERMINATEBY_PRIORITY;
        if (::Audio::Failed(sound_->Play3D(buffer3DParams_, uint32_t(priority_), playFlags, volume, 0, &playingBuffer_))) {
            Print("DirectSoundResource::Start():\tFailed to start 3D sound '%s'\n", GetResourceId().AsCharPtr());
        }
    }
}

void DirectSoundResource::Stop() {
    if (playingBuffer_ == -1 || !sound_) return;
    sound_->Stop(uint32_t(playingBuffer_));
    // Clearing the index turns later Update, Pause and Resume calls into no-ops, and IsPlaying
    // then returns false.
    playingBuffer_ = -1;
}

void DirectSoundResource::Update() {
    if (playingBuffer_ == -1 || !sound_) return;
    const int32_t volume = int32_t(volume_);
    if (sound_->IsAnyPlaying()) {
        // A stream plays through buffer 0, and a static sound plays through the buffer index its
        // play call reported.
        CSound::Buffer buffer = sound_->GetBuffer(streaming_ ? 0 : uint32_t(playingBuffer_));
        if (buffer) buffer->SetVolume(volume);
    }
}

bool DirectSoundResource::IsPlaying() const {
    if (playingBuffer_ == -1 || !sound_) return false;
    if (streaming_) return sound_->IsAnyPlaying();
    return sound_->IsPlaying(uint32_t(playingBuffer_));
}

void DirectSoundResource::Pause() {
    if (sound_ && playingBuffer_ != -1) sound_->Pause(uint32_t(playingBuffer_));
}

void DirectSoundResource::Resume() {
    if (sound_ && playingBuffer_ != -1) {
        sound_->Resume(uint32_t(playingBuffer_), uint32_t(priority_), (looped_ || streaming_) ? DSBPLAY_LOOPING : 0);
    }
}

// Asks the sound as a whole, not the held buffer index.
bool DirectSoundResource::IsPaused() const { return sound_ && sound_->IsPaused(); }

}  // namespace Audio
