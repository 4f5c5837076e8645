/*
 * Runs the game's sound. Open finds the main window, opens the device and reads the sound list.
 * PlaySound resolves a message's sound to an .ogg file, loads it through CreateSound into sounds_,
 * and files it as the music, ambient or effect sound. Once per loop, Update advances the music and
 * ambient fades and the music cross-fade, which set the category levels in volume_; EndFrame then
 * refills streams, pushes those levels to each playing buffer and unloads sounds that stopped
 * without being paused. Levels run from kLowVolume (-3000) to 0, and userVolume_ holds the level
 * SetCategoryVolume last set, which is the base the fades start from.
 */
#include "render/coreaudio/directsoundserver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "foundation/core/debug.h"
#include "io/assignregistry.h"
#include "io/uri.h"
#include "io/win360fswrapper.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/audioinit.h"
#include "render/coreaudio/soundlist.h"
#include "render/coreaudio/soundloader.h"

VANTRIS_IMPLEMENT_CLASS(Audio::DirectSoundServer, "NDSS", Audio::SoundServerBase)
VANTRIS_IMPLEMENT_SINGLETON(Audio::DirectSoundServer)

namespace Audio {

namespace {

// The mutex and both hooks are function-local statics built on first use, so a hook may be set
// before any server exists, and every instance shares the same hooks.
std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}
DirectSoundServer::WindowQuery& WindowQueryHook() {
    static DirectSoundServer::WindowQuery query;
    return query;
}
DirectSoundServer::Clock& ClockHook() {
    static DirectSoundServer::Clock clock;
    return clock;
}

// The system tick count (whole milliseconds) in seconds.
double TickSeconds() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Whole milliseconds: for example, 1234 ms gives 1.234, and readings within one millisecond
    // are equal.
    return double(ms.count()) / 1000.0;
}

// Category of the sound server for a message kind (0 music, 1 effect, 2 ambient); -1
// for any other kind.
int32_t CategoryOfKind(int32_t kind) {
    switch (kind) {
        case 0: return SoundResource::Music;
        case 1: return SoundResource::Effect;
        case 2: return SoundResource::Ambient;
        default: return -1;
    }
}

}  // namespace

DirectSoundServer::DirectSoundServer()
    : pausedAll_(false),
      crossFadeTime_(0.0f),
      crossFadeLength_(4.0f),
      crossFading_(false),
      lastCrossFadeUpdate_(0.0),
      hasListener_(false),
      lastRefillTime_(0.0),
      musicFadeOut_(false),
      musicFadeIn_(false),
      ambientFadeOut_(false),
      ambientFadeIn_(false),
      musicFadeStart_(0.0),
      ambientFadeStart_(0.0),
      musicFadePercent_(0),
      ambientFadePercent_(0),
      musicFadeLength_(1.0f),
      ambientFadeLength_(1.0f) {
    VANTRIS_CONSTRUCT_SINGLETON
}

DirectSoundServer::~DirectSoundServer() {
    if (open_) DirectSoundServer::Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void DirectSoundServer::SetWindowQuery(WindowQuery query) {
    std::lock_guard<std::mutex> guard(HookLock());
    WindowQueryHook() = std::move(query);
}

void DirectSoundServer::SetClock(Clock clock) {
    std::lock_guard<std::mutex> guard(HookLock());
    ClockHook() = std::move(clock);
}

double DirectSoundServer::Now() {
    Clock clock;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        // The clock is copied under the lock and called after the lock is released, so a slow
        // clock never holds the lock, and a clock that itself calls Now or SetClock cannot
        // deadlock.
        clock = ClockHook();
    }
    return clock ? clock() : TickSeconds();
}

bool DirectSoundServer::Open() {
    // The main window that the device belongs to, asked of the graphics interface; its
    // handler answers at once, on this thread.
    WindowQuery query;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        query = WindowQueryHook();
    }
    intptr_t window = 0;
    if (query) {
        window = query();
    } else if (Graphics::GraphicsInterface::HasInstance()) {
        RefPtr<Graphics::AudioInit> init = Graphics::AudioInit::Create();
        Graphics::GraphicsInterface::Instance()->SendWait(init.Get());
        window = reinterpret_cast<intptr_t>(init->GetWindowHandle());
    }
    // Without a window the open fails before the device is touched, and unavailable_ keeps its
    // previous value.
    if (window == 0) return false;

    soundManager_ = CSoundManager::Create();
    // On failure the server stays silent: unavailable_ makes BeginFrame, EndFrame, UpdateListener,
    // UpdateSound, StopSound and the starts in PlaySound do nothing.
    if (Failed(soundManager_->OpenDevice(window, DSSCL_PRIORITY))) {
        unavailable_ = true;
        Print("Sound device not available (%s): the game plays without sound\n",
              soundManager_->GetLastDeviceError().AsCharPtr());
        soundManager_ = nullptr;
        return false;
    }
    unavailable_ = false;
    soundManager_->SetOutputFormat(2, 22050, 16);
    hasListener_ = Succeeded(soundManager_->CreateListener(&listenerParams_));
    // Only whether a listener exists is kept; the parameters are reset to their defaults, whatever
    // CreateListener wrote into them.
    listenerParams_ = Sound3DParams();
    ReadSoundList();
    // Starting levels are -1500 (-15 dB) for music and ambient and 0 for effects; userVolume_ is
    // not set here.
    volume_[SoundResource::Music] = -1500.0f;
    volume_[SoundResource::Effect] = 0.0f;
    volume_[SoundResource::Ambient] = -1500.0f;
    lastCrossFadeUpdate_ = Now();
    return SoundServerBase::Open();
}

void DirectSoundServer::Close() {
    // Sounds stop first, then the slots are dropped and each sound is unloaded before
    // soundManager_ is released.
    StopPlayingSounds();
    nextMusic_ = nullptr;
    currentMusic_ = nullptr;
    ambient_ = nullptr;
    effect_ = nullptr;
    for (int32_t i = 0; i < sounds_.Size(); i++) sounds_.ValueAtIndex(i)->Unload();
    sounds_.Clear();
    hasListener_ = false;
    soundManager_ = nullptr;
    SoundServerBase::Close();
}

bool DirectSoundServer::BeginFrame(double time) {
    if (unavailable_) return true;
    return SoundServerBase::BeginFrame(time);
}

void DirectSoundServer::UpdateListener(const Sound3DParams& listener) {
    if (unavailable_) return;
    listenerParams_ = listener;
    // Each listener update overrides the caller's size with 64 and its distance factor with 1.
    listenerParams_.size = 64;
    listenerParams_.distanceFactor = 1.0f;
}

void DirectSoundServer::UpdateSound(const RefPtr<SoundResource>& sound) {
    if (!unavailable_ && sound) sound->Update();
}

void DirectSoundServer::StopSound(const RefPtr<SoundResource>& sound) {
    if (!unavailable_ && sound) sound->Stop();
}

RefPtr<DirectSoundResource> DirectSoundServer::CreateSound(const String& id, bool streaming, bool looped) {
    // An id already in the table returns that sound as it is: the streaming and looped arguments
    // are then ignored and nothing is reloaded.
    const int32_t index = sounds_.FindIndex(id);
    if (index != -1) return static_cast<DirectSoundResource*>(sounds_.ValueAtIndex(index).Get());
    RefPtr<DirectSoundResource> sound = DirectSoundResource::Create();
    sound->SetResourceId(id);
    sound->SetStreaming(streaming);
    sound->Set2D(true);
    sound->SetLooped(looped);
    // The loader is attached only for this synchronous Load and detached on both paths; a failed
    // load is not added to sounds_, so a later request tries again.
    sound->SetLoader(SoundLoader::Create());
    sound->Load();
    if (sound->GetState() != SoundResource::Loaded) {
        sound->SetLoader(nullptr);
        return RefPtr<DirectSoundResource>();
    }
    sound->SetLoader(nullptr);
    sounds_.Add(id, sound.Get());
    return sound;
}

void DirectSoundServer::PlaySound(const RefPtr<PlayWave>& msg) {
    const String& id = msg->resourceName;
    if (!IsSafeSoundName(id)) {
        Warning("Sound '%s' refused: a sound name may not hold \"..\", a leading \"/\", \"\\\" or control characters\n",
                id.AsCharPtr());
        return;
    }
    String fileName = id;
    fileName.Append(".ogg");
    const IO::URI uri(fileName);
    const String path = IO::AssignRegistry::Instance()->ResolveAssignsInString(uri.GetHostAndLocalPath());
    // A plain file on disk only: archives are not consulted.
    if (!Win360FSWrapper::FileExists(path)) return;

    RefPtr<DirectSoundResource> sound = CreateSound(id, false, msg->looping);
    if (!sound) return;
    const int32_t category = CategoryOfKind(msg->kind);
    if (category != -1) sound->SetCategory(category);

    if (category == SoundResource::Music) {
        // A request for the track already current is ignored, so that track keeps playing without
        // restarting.
        if (id == currentMusicName_) return;
        // While a cross-fade has an incoming track, further music requests are dropped, not
        // queued.
        if (!currentMusicName_.IsEmpty() && !nextMusicName_.IsEmpty()) return;
        if (currentMusicName_.IsEmpty()) {
            currentMusicName_ = id;
            currentMusic_ = sound;
        } else {
            nextMusicName_ = id;
            nextMusic_ = sound;
            // The incoming track starts at the floor, and CrossFadeStep raises it over
            // crossFadeLength_ (4 s) while lowering the current track.
            sound->SetVolume(kLowVolume);
            crossFading_ = true;
            crossFadeTime_ = 0.0f;
            lastCrossFadeUpdate_ = Now();
        }
    } else if (category == SoundResource::Ambient) {
        if (ambient_) {
            // The same ambient id keeps playing; a different id stops the old loop before
            // replacing it.
            if (ambient_->GetResourceId() == id) return;
            ambient_->Stop();
        }
        ambient_ = sound;
    } else if (category == SoundResource::Effect) {
        // Only the newest effect is kept in effect_; an earlier effect is not stopped and stays in
        // sounds_ until it ends.
        effect_ = sound;
    }

    // Without a device the sound is still recorded above as music, ambient or effect, but nothing
    // starts.
    if (unavailable_) return;
    if (category == SoundResource::Effect) {
        sound->SetVolume(volume_[SoundResource::Effect]);
        // Effects call Start even when already playing, whereas music and ambient start only when
        // not playing; a repeated effect id reaches the same sound object.
        sound->Start();
    } else if (category == SoundResource::Music) {
        // The device mixes a buffer from the moment it plays, before the next update sets
        // the level: a first track starts at the music level, an incoming one at the
        // cross-fade's low end (set above).
        if (sound == currentMusic_) sound->SetVolume(volume_[SoundResource::Music]);
        if (!sound->IsPlaying()) sound->Start();
    } else if (category == SoundResource::Ambient) {
        if (!sound->IsPlaying()) {
            sound->SetVolume(volume_[SoundResource::Ambient]);
            sound->Start();
        }
    }
    // A sound of a muted category is started and then paused at once; category -1 has no entry in
    // categoryMuted_ and is skipped.
    if (category != -1 && categoryMuted_[category]) sound->Pause();
}

void DirectSoundServer::Update() {
    // While everything is paused the whole loop is skipped: no fade advances, no stream refills
    // and no finished sound is released.
    if (pausedAll_) return;
    // The order matters: the fades and the cross-fade set the levels that EndFrame then pushes to
    // the buffers.
    BeginFrame(0.0);
    const double now = Now();
    MusicFadeStep(now);
    AmbientFadeStep(now);
    CrossFadeStep(now);
    EndFrame();
}

void DirectSoundServer::MusicFadeStep(double now) {
    // The ramps use b, the user's music level, as their base, and e, the unclamped share of
    // musicFadeLength_ (1 s) that has elapsed. The end test compares against prev, the level
    // before this step, so a fade ends on the update after its level crosses the target.
    const float b = userVolume_[SoundResource::Music];
    const float prev = volume_[SoundResource::Music];
    const float e = float((now - musicFadeStart_) / musicFadeLength_);
    if (musicFadeOut_) {
        // The fade-out runs from b at e = 0 to -3000 at e = 1; for example, b = -1500 and e = 0.5
        // give 1500 × 0.5 - 3000 = -2250.
        const float v = (3000.0f + b) * (1.0f - e) - 3000.0f;
        if (currentMusic_) currentMusic_->SetVolume(v);
        volume_[SoundResource::Music] = v;
        // The floor is b plus percent of b: percent 100 with b = -1500 gives -3000, and percent 0
        // gives b itself. Reaching the floor snaps the level to it and clears the fade.
        const float target = float(musicFadePercent_) * b / 100.0f + b;
        if (target >= prev) {
            musicFadeOut_ = false;
            musicFadeStart_ = 0.0;
            volume_[SoundResource::Music] = target;
        }
    } else if (musicFadeIn_) {
        // The fade-in starts at b and rises by 3000 + b per fade length; for example, b = -1500
        // reaches 0 at e = 1.
        const float v = (3000.0f + b) * e + b;
        volume_[SoundResource::Music] = v;
        if (currentMusic_) currentMusic_->SetVolume(v);
        // Percent 0 is read as 100 and written back, which makes the target b itself.
        if (musicFadePercent_ == 0) musicFadePercent_ = 100;
        const float target = float(musicFadePercent_) * b / 100.0f;
        if (target <= prev) {
            musicFadeIn_ = false;
            musicFadeStart_ = 0.0;
            volume_[SoundResource::Music] = target;
        }
    }
}

void DirectSoundServer::AmbientFadeStep(double now) {
    // Uses the same ramps and end tests as the music fade, except that percent 0 is not rewritten,
    // and an ending fade leaves the level at its last ramp value instead of the target.
    const float b = userVolume_[SoundResource::Ambient];
    const float prev = volume_[SoundResource::Ambient];
    const float e = float((now - ambientFadeStart_) / ambientFadeLength_);
    if (ambientFadeOut_) {
        const float v = (3000.0f + b) * (1.0f - e) - 3000.0f;
        if (ambient_) ambient_->SetVolume(v);
        volume_[SoundResource::Ambient] = v;
        if (float(ambientFadePercent_) * b / 100.0f + b >= prev) {
            ambientFadeOut_ = false;
            ambientFadeStart_ = 0.0;
        }
    } else if (ambientFadeIn_) {
        const float v = (3000.0f + b) * e + b;
        volume_[SoundResource::Ambient] = v;
        if (ambient_) ambient_->SetVolume(v);
        if (float(ambientFadePercent_) * b / 100.0f <= prev) {
            ambientFadeIn_ = false;
            ambientFadeStart_ = 0.0;
        }
    }
}

void DirectSoundServer::CrossFadeStep(double now) {
    if (!crossFading_) return;
    // Time since the previous update of the cross-fade, so the fade lasts its length
    // whatever the rate of updates.
    const float elapsed = float(std::max(0.0, now - lastCrossFadeUpdate_));
    lastCrossFadeUpdate_ = now;
    // The time is clamped to the fade length, and a clock that steps back adds nothing, so f stays
    // within 0 to 1.
    const float t = std::min(crossFadeTime_ + elapsed, crossFadeLength_);
    crossFadeTime_ = t;
    const float v = volume_[SoundResource::Music];
    const float f = t / crossFadeLength_;
    // Both tracks ramp between the floor and the music level v: for example, v = -1500 at t = 1 s
    // of 4 gives f = 0.25, the incoming track 1500 × 0.25 - 3000 = -2625 and the outgoing track
    // 1500 × 0.75 - 3000 = -1875.
    if (nextMusic_) nextMusic_->SetVolume((3000.0f + v) * f - 3000.0f);
    if (currentMusic_) currentMusic_->SetVolume((3000.0f + v) * (1.0f - f) - 3000.0f);
    // At the end the old track stops, the incoming track becomes current at the music level, and
    // the next slot empties so that a new music request can start another cross-fade.
    if (t >= crossFadeLength_) {
        if (currentMusic_) currentMusic_->Stop();
        currentMusic_ = nextMusic_;
        if (currentMusic_) currentMusic_->SetVolume(v);
        currentMusicName_ = nextMusicName_;
        nextMusic_ = nullptr;
        nextMusicName_ = String();
        crossFading_ = false;
        crossFadeTime_ = 0.0f;
    }
}

void DirectSoundServer::EndFrame() {
    // Without a device nothing is refilled or released, and the base frame end is skipped too.
    if (unavailable_) return;
    const double now = Now();
    const double d = now - lastRefillTime_;
    // Streams refill at most every 20 ms. A zero or negative gap also refills and resets the
    // timer, so a clock that steps back cannot stall the refills.
    if (d > 0.02 || d <= 0.0) {
        lastRefillTime_ = now;
        for (int32_t i = 0; i < sounds_.Size(); i++) {
            SoundResource* sound = sounds_.ValueAtIndex(i).Get();
            // Only streaming sounds are refilled, and only for them is the sound cast to a
            // CStreamingSound.
            if (!sound->IsStreaming()) continue;
            auto* resource = static_cast<DirectSoundResource*>(sound);
            auto* stream = static_cast<CStreamingSound*>(resource->GetSound().Get());
            if (stream && stream->IsAnyPlaying() && stream->NeedsRefill()) stream->Refill(sound->IsLooped());
        }
    }
    // i advances only when the sound stays, because an erase moves the next sound into slot i; the
    // local RefPtr keeps the sound alive through Unload and the erase.
    for (int32_t i = 0; i < sounds_.Size();) {
        RefPtr<SoundResource> sound = sounds_.ValueAtIndex(i);
        auto* resource = static_cast<DirectSoundResource*>(sound.Get());
        const bool playing = sound->IsPlaying();
        const bool paused = resource->IsPaused();
        if (playing && !paused) {
            // During a cross-fade, music volumes belong to CrossFadeStep, so the category level is
            // not forced on them.
            if (!(sound->GetCategory() == SoundResource::Music && crossFading_)) {
                sound->SetVolume(volume_[sound->GetCategory()]);
            }
            sound->Update();
            i++;
        } else if (!playing && !paused) {
            sound->Unload();
            EraseSoundAt(i);
        } else {
            i++;
        }
    }
    SoundServerBase::EndFrame();
}

// Only the current track stops; a running cross-fade keeps nextMusic_ and still promotes it when
// the fade completes.
void DirectSoundServer::StopMusic() {
    if (currentMusic_) currentMusic_->Stop();
    currentMusic_ = nullptr;
    currentMusicName_ = String();
}

void DirectSoundServer::StopAmbient() {
    if (ambient_) ambient_->Stop();
    ambient_ = nullptr;
}

void DirectSoundServer::StopEffect() {
    if (effect_) effect_->Stop();
    effect_ = nullptr;
}

void DirectSoundServer::SetCategoryVolume(int32_t type, float level, bool mute) {
    // Levels run from 0 to 1; one outside would become a buffer volume no integer holds.
    // A level that is no number keeps the category's current volume.
    const int32_t resource = type == 0   ? SoundResource::Music
                             : type == 2 ? SoundResource::Ambient
                                         : SoundResource::Effect;
    const float x =
        std::isnan(level) ? userVolume_[resource] : (1.0f - std::clamp(level, 0.0f, 1.0f)) * kLowVolume;
    // x is in buffer units: level 1 gives 0, level 0.5 gives -1500, and level 0 gives -3000. It
    // becomes both the live level and userVolume_, the base the fades ramp from.
    switch (type) {
        case 0:
            if (currentMusic_) currentMusic_->SetVolume(x);
            if (nextMusic_) nextMusic_->SetVolume(x);
            volume_[SoundResource::Music] = x;
            userVolume_[SoundResource::Music] = x;
            categoryMuted_[SoundResource::Music] = mute;
            // Mute pauses both music tracks, including a cross-fade's incoming one, and unmute
            // resumes both.
            for (DirectSoundResource* music : {currentMusic_.Get(), nextMusic_.Get()}) {
                if (!music) continue;
                if (mute) {
                    music->Pause();
                } else {
                    music->Resume();
                }
            }
            break;
        case 2:
            if (ambient_) ambient_->SetVolume(x);
            volume_[SoundResource::Ambient] = x;
            userVolume_[SoundResource::Ambient] = x;
            categoryMuted_[SoundResource::Ambient] = mute;
            if (ambient_) {
                if (mute) {
                    ambient_->Pause();
                } else {
                    ambient_->Resume();
                }
            }
            break;
        case 1:
            volume_[SoundResource::Effect] = x;
            userVolume_[SoundResource::Effect] = x;
            categoryMuted_[SoundResource::Effect] = mute;
            // Muting effects stops the latest effect instead of pausing it; earlier effects are
            // not touched, and PlaySound pauses any later ones.
            if (mute && effect_) effect_->Stop();
            break;
        default:
            break;
    }
}

void DirectSoundServer::FadeMusic(bool fadeIn, int32_t percent) {
    // A new fade replaces any running fade of the same category, restarting its clock, and begins
    // from the user's level rather than the current one.
    musicFadeIn_ = fadeIn;
    musicFadeOut_ = !fadeIn;
    musicFadePercent_ = percent;
    musicFadeStart_ = Now();
}

void DirectSoundServer::FadeAmbient(bool fadeIn, int32_t percent) {
    ambientFadeIn_ = fadeIn;
    ambientFadeOut_ = !fadeIn;
    ambientFadePercent_ = percent;
    ambientFadeStart_ = Now();
}

void DirectSoundServer::PauseAll() {
    if (effect_) effect_->Pause();
    // The effect is paused and then forgotten, so ResumeAll does not resume it.
    effect_ = nullptr;
    if (ambient_) ambient_->Pause();
    if (currentMusic_) currentMusic_->Pause();
    pausedAll_ = true;
    Print("PAUSE ALL\n");
}

void DirectSoundServer::ResumeAll() {
    // Only categories that are not muted resume, so a mute set during the pause still holds.
    if (ambient_ && !categoryMuted_[SoundResource::Ambient]) ambient_->Resume();
    if (currentMusic_ && !categoryMuted_[SoundResource::Music]) currentMusic_->Resume();
    pausedAll_ = false;
}

void DirectSoundServer::PauseSound(const String& soundType, bool resume) {
    // Any type other than "ambient" or "music" addresses the latest effect.
    DirectSoundResource* target = effect_.Get();
    if (soundType == "ambient") {
        target = ambient_.Get();
    } else if (soundType == "music") {
        target = currentMusic_.Get();
    }
    if (!target) return;
    if (resume) {
        target->Resume();
        Print("UnPause %s", target->GetResourceId().AsCharPtr());
    } else {
        target->Pause();
        Print("Pause %s", target->GetResourceId().AsCharPtr());
    }
}

int32_t DirectSoundServer::GetSoundListSize(const String& fileName) const {
    const int32_t index = soundList_.FindIndex(fileName);
    return index == -1 ? 0 : soundList_.ValueAtIndex(index);
}

void DirectSoundServer::ReadSoundList() { SoundList::Read(IO::URI(SoundList::kUri), soundList_); }

void DirectSoundServer::WriteSoundList() {
    // Each row holds a track name and its assign-prefixed file path.
    static const char* const kTracks[][2] = {
        {"amb_micro", "ambient:amb_micro.ogg"},       {"amb_rain_far", "ambient:amb_rain_far.ogg"},
        {"amb_s01", "ambient:amb_s01.ogg"},           {"amb_s02", "ambient:amb_s02.ogg"},
        {"amb_s03", "ambient:amb_s03.ogg"},           {"comix_karnaval", "music:comix_karnaval.ogg"},
        {"credits", "music:credits.ogg"},             {"detective", "music:detective.ogg"},
        {"final_comix", "music:final_comix.ogg"},     {"for_comix", "music:for_comix.ogg"},
        {"kitchen", "music:kitchen.ogg"},             {"lvl_music", "music:lvl_music.ogg"},
        {"mainmenu", "music:mainmenu.ogg"},           {"merrily", "music:merrily.ogg"},
        {"new", "ambient:new.ogg"},
    };
    Array<SoundList::Track> tracks;
    for (const auto& track : kTracks) tracks.Append(SoundList::Track{track[0], track[1]});
    SoundList::Write(IO::URI(SoundList::kUri), tracks);
}

}  // namespace Audio
