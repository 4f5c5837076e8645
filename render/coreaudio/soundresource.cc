/*
 * Gives a sound resource its default playback settings and a playback interface whose calls do
 * nothing, for subclasses to override.
 */
#include "render/coreaudio/soundresource.h"


VANTRIS_IMPLEMENT_CLASS(Audio::SoundResource, "SNDR", Resources::Resource)

namespace Audio {

// Defaults are five buffers, volume 1.0 and category Effect, with both changed flags set.
SoundResource::SoundResource()
    : bufferCount_(5),
      is2D_(false),
      streaming_(false),
      looped_(false),
      priority_(0),
      volume_(1.0f),
      velocity_(0.0f, 0.0f, 0.0f, 0.0f),
      minDistance_(111.0f),
      maxDistance_(3000.0f),
      insideConeAngle_(0),
      outsideConeAngle_(360),
      coneOutsideVolume_(1.0f),
      category_(Effect),
      volumeChanged_(true),
      placementChanged_(true) {}

SoundResource::~SoundResource() {
    // The qualified call makes plain that this class's Unload runs; a virtual call from a
    // destructor would not reach a subclass anyway.
    if (GetState() == Loaded) SoundResource::Unload();
}

void SoundResource::Start() {}

void SoundResource::Stop() {}

void SoundResource::Update() {}

bool SoundResource::IsPlaying() const { return false; }

}  // namespace Audio
