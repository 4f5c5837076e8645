/*
 * Implements the server's name-keyed cache of videos, which keeps a user count per entry, and the
 * loader that hands a video its file stream. LoadVideo creates and synchronously loads a Video on
 * the first request for a name and counts a user on every request. UnloadVideo counts one user
 * down and unloads the video at zero. The loader opens the stream directly when async loading is
 * off. Otherwise it sends a read request to the IO interface and finishes in OnPending once the
 * request is handled.
 */
#include "uirender/videoserver.h"

#include "foundation/core/debug.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "io/readstream.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelVideo::VideoServer, "WVSV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(QuarvelVideo::VideoServer)
VANTRIS_IMPLEMENT_CLASS(QuarvelVideo::VideoLoader, "WVLR", Resources::ResourceLoader)

namespace QuarvelVideo {

VideoServer::VideoServer() : isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

VideoServer::~VideoServer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void VideoServer::Close() {
    // Unloads every video whatever its user count.
    for (int32_t i = 0; i < videos_.Size(); i++) videos_.ValueAtIndex(i).video->Unload();
    videos_.Clear();
    isOpen_ = false;
}

RefPtr<Video> VideoServer::LoadVideo(const String& name, const String& type) {
    if (!videos_.Contains(name)) {
        RefPtr<Video> video = Video::Create();
        video->SetTextureName(type);
        video->SetResourceId(name);
        video->SetLoader(VideoLoader::Create());
        // With async off, OnLoadRequested opens the stream at once, so the state is final when
        // Load returns.
        video->SetAsyncEnabled(false);
        video->Load();
        if (video->GetState() != Resources::Resource::Loaded)
            Error("Q2DEntity: failed to load video '%s'!\n", name.AsCharPtr());
        // The loader is detached once the synchronous load is over.
        video->SetLoader(nullptr);
        videos_.Add(name, Entry{video, 0});
    }
    // New and existing names both reach this point, so the first call leaves users at 1.
    Entry& entry = videos_[name];
    entry.users++;
    return entry.video;
}

void VideoServer::UnloadVideo(const String& name) {
    const int32_t index = videos_.FindIndex(name);
    // Unknown names are ignored.
    if (index == -1) return;
    Entry& entry = videos_.ValueAtIndex(index);
    // Other users remain, so the video stays loaded.
    if (--entry.users > 0) return;
    Video* video = entry.video.Get();
    video->Pause();
    video->Unload();
    videos_.EraseAtIndex(index);
}

bool VideoLoader::OnLoadRequested() {
    auto* video = static_cast<Video*>(resource_.Get());
    if (!resource_->IsAsyncEnabled()) {
        RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI(resource_->GetResourceId()));
        const bool ok = video->Setup(stream);
        state_ = ok ? Resources::Resource::Loaded : Resources::Resource::Failed;
        return ok;
    }
    readStream_ = IO::ReadStream::Create();
    readStream_->SetURI(IO::URI(resource_->GetResourceId()));
    readStream_->SetStream(IO::MemoryStream::Create());
    IO::IoInterface::Instance()->Send(readStream_.Get());
    state_ = Resources::Resource::Pending;
    return true;
}

bool VideoLoader::OnPending() {
    // Returns false while the read is still in flight; the resource stays pending.
    if (!readStream_ || !readStream_->Handled()) return false;
    // A failed read skips Setup; either way the request is dropped afterwards.
    const bool ok = readStream_->GetResult() && static_cast<Video*>(resource_.Get())->Setup(readStream_->GetStream());
    state_ = ok ? Resources::Resource::Loaded : Resources::Resource::Failed;
    readStream_ = nullptr;
    return ok;
}

void VideoLoader::OnLoadCancelled() {
    if (readStream_) {
        IO::IoInterface::Instance()->Cancel(readStream_.Get());
        readStream_ = nullptr;
    }
    Resources::ResourceLoader::OnLoadCancelled();
}

}  // namespace QuarvelVideo
