/*
 * Holds the device-independent state of the sound server: an open flag, an in-frame flag with the
 * frame's time, four per-category tables, and a map of live sounds by resource id. Device calls
 * (listener, start, update, stop, lookup) do nothing here and are left for a subclass. BeginFrame
 * records the time, and SetVolume stamps that time into volumeTime_. MuteAll saves the current
 * volumes and zeroes them, and UnmuteAll restores the saved ones. The class also maps category
 * numbers to names and checks sound names before they are used in a path.
 */
#include "render/coreaudio/soundserverbase.h"

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Audio::SoundServerBase, "V2SB", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Audio::SoundServerBase)

namespace Audio {

namespace {

// Indexed by category number in the order of SoundResource::Category: 0 effect, 1 music, 2 speech,
// 3 ambient.
const char* const kCategoryNames[SoundServerBase::kNumCategories] = {"effect", "music", "speech", "ambient"};

}  // namespace

SoundServerBase::SoundServerBase()
    : open_(false),
      inFrame_(false),
      volume_(kNumCategories),
      volumeChanged_(kNumCategories),
      volumeTime_(kNumCategories),
      savedVolume_(kNumCategories),
      mutedAll_(false),
      frameTime_(0.0),
      unavailable_(false),
      userVolume_(kNumCategories),
      categoryMuted_(kNumCategories) {
    VANTRIS_CONSTRUCT_SINGLETON
    for (int32_t i = 0; i < kNumCategories; i++) {
        volume_[i] = 0.0f;
        // Each category starts at volume 0 with its changed flag set.
        volumeChanged_[i] = true;
        volumeTime_[i] = 0.0;
        savedVolume_[i] = 0.0f;
        userVolume_[i] = 0.0f;
        categoryMuted_[i] = false;
    }
}

SoundServerBase::~SoundServerBase() { VANTRIS_DESTRUCT_SINGLETON }

bool SoundServerBase::Open() {
    open_ = true;
    return true;
}

void SoundServerBase::Close() { open_ = false; }

void SoundServerBase::StopPlayingSounds() {
    for (int32_t i = 0; i < sounds_.Size(); i++) {
        if (sounds_.ValueAtIndex(i)->IsPlaying()) sounds_.ValueAtIndex(i)->Stop();
    }
}

bool SoundServerBase::BeginFrame(double time) {
    frameTime_ = time;
    inFrame_ = true;
    return true;
}

void SoundServerBase::UpdateListener(const Sound3DParams&) {}

void SoundServerBase::StartSound(const RefPtr<SoundResource>&) {}

void SoundServerBase::UpdateSound(const RefPtr<SoundResource>&) {}

void SoundServerBase::StopSound(const RefPtr<SoundResource>&) {}

void SoundServerBase::EndFrame() { inFrame_ = false; }

void SoundServerBase::UpdatePlayingSounds() {
    for (int32_t i = 0; i < sounds_.Size(); i++) {
        if (sounds_.ValueAtIndex(i)->IsPlaying()) sounds_.ValueAtIndex(i)->Update();
    }
}

RefPtr<SoundResource> SoundServerBase::GetSound(const String&) const { return RefPtr<SoundResource>(); }

void SoundServerBase::StopAllSounds() {
    // The loop walks backwards so that erasing entry i leaves every lower index in place; with
    // three sounds, erasing index 2 and then index 0 still reaches each one. Music is skipped even
    // while it plays.
    for (int32_t i = sounds_.Size() - 1; i >= 0; i--) {
        // The local reference keeps the sound alive while it is stopped and erased from the map.
        RefPtr<SoundResource> sound = sounds_.ValueAtIndex(i);
        if (sound->IsPlaying() && sound->GetCategory() != SoundResource::Music) {
            sound->Stop();
            EraseSoundAt(i);
        }
    }
}

// Rebuilds the map without one entry by bulk-inserting every other pair and then assigning the
// result, so each call costs time in proportion to the map's size.
void SoundServerBase::EraseSoundAt(int32_t index) {
    SortedMap<String, RefPtr<SoundResource>> kept;
    kept.BeginBulkInsert();
    for (int32_t i = 0; i < sounds_.Size(); i++) {
        if (i != index) kept.Add(sounds_.KeyAtIndex(i), sounds_.ValueAtIndex(i));
    }
    kept.EndBulkInsert();
    sounds_ = kept;
}

// category must be 0 to 3, the size of the tables. The current and user volumes are set together,
// and the frame time is stamped.
void SoundServerBase::SetVolume(int32_t category, float value) {
    volume_[category] = value;
    userVolume_[category] = value;
    volumeChanged_[category] = true;
    volumeTime_[category] = frameTime_;
}

void SoundServerBase::MuteAll() {
    for (int32_t i = 0; i < kNumCategories; i++) {
        // The volume is saved before it is zeroed. SetVolume also sets userVolume_ to 0, so after
        // a mute the user volume reads 0 until UnmuteAll.
        savedVolume_[i] = volume_[i];
        SetVolume(i, 0.0f);
    }
    mutedAll_ = true;
}

void SoundServerBase::UnmuteAll() {
    for (int32_t i = 0; i < kNumCategories; i++) SetVolume(i, savedVolume_[i]);
    mutedAll_ = false;
}

String SoundServerBase::CategoryToString(int32_t category) {
    // A number outside 0 to 3 goes to Error before the table is read.
    if (category < 0 || category >= kNumCategories) Error("SoundServerBase: Invalid Category: %i!", category);
    return kCategoryNames[category];
}

int32_t SoundServerBase::StringToCategory(const String& text) {
    for (int32_t i = 0; i < kNumCategories; i++) {
        // Names are compared as written against the four table entries.
        if (text == kCategoryNames[i]) return i;
    }
    Error("SoundServerBase: Invalid category string '%s'.\n", text.AsCharPtr());
}

bool SoundServerBase::IsSafeSoundName(const String& resourceName) {
    const char* text = resourceName.AsCharPtr();
    // Skip an assign prefix of letters ("music:", "sound:", "ambient:").
    const char* colon = String::StrChr(text, ':');
    if (colon) {
        bool letters = colon - text >= 2;
        for (const char* c = text; c < colon && letters; c++) letters = String::IsAlpha(*c);
        if (letters) text = colon + 1;
    }
    // Only a leading slash is refused, so "a/b" passes.
    if (text[0] == '/') return false;
    for (const char* c = text; *c; c++) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f || u == '\\') return false;
        // A ".." anywhere fails, as in "a..b" as well as "../x". Reading c[1] stays within the
        // string because c[0] is not the terminator.
        if (c[0] == '.' && c[1] == '.') return false;
    }
    return true;
}

}  // namespace Audio
