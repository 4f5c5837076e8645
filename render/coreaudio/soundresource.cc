#include "render/coreaudio/soundresource.h"

#include "foundation/core/debug.h"
#include "render/coreaudio/soundloader.h"

VANTRIS_IMPLEMENT_CLASS(Audio::SoundResource, "SNDR", Core::RefCounted)

namespace Audio {

SoundResource::SoundResource()
    : state_(Initial),
      bufferCount_(5),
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
    if (state_ == Loaded) SoundResource::Unload();
    SetLoader(nullptr);
}

SoundResource::State SoundResource::Load() {
    if (loader_) {
        if (state_ == Pending) {
            loader_->OnPending();
        } else {
            loader_->OnLoadRequested();
        }
        state_ = loader_->GetState();
    }
    if (state_ == Failed) Print("Failed to load resource '%s'!\n", resourceId_.AsCharPtr());
    return state_;
}

void SoundResource::Unload() {
    if (state_ == Pending && loader_) loader_->OnLoadCancelled();
    state_ = Initial;
}

void SoundResource::SetLoader(const RefPtr<SoundLoader>& loader) {
    if (loader_) loader_->OnRemoveFromResource();
    loader_ = loader;
    if (loader_) loader_->OnAttachToResource(this);
}

void SoundResource::Start() {}

void SoundResource::Stop() {}

void SoundResource::Update() {}

bool SoundResource::IsPlaying() const { return false; }

}  // namespace Audio
