// The video server: keeps the videos of the interface and the scene by name, loading each
// once (synchronously) and unloading it when the last record showing it goes. Per-thread
// singleton of the main thread, opened and closed with the graphics handler.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "render/resources/resourceloader.h"
#include "uirender/video.h"

namespace IO {
class ReadStream;
}

namespace QuarvelVideo {

class VideoServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(VideoServer)
    VANTRIS_DECLARE_SINGLETON(VideoServer)

public:
    VideoServer();
    ~VideoServer() override;

    void Open() { isOpen_ = true; }
    void Close();
    bool IsOpen() const { return isOpen_; }
    /// The video of the name, loaded on first use (a failure is fatal); each call adds a
    /// user that UnloadVideo takes away.
    RefPtr<Video> LoadVideo(const String& name, const String& type);
    /// One user less; the last one unloads the video.
    void UnloadVideo(const String& name);
    bool HasVideo(const String& name) const { return videos_.Contains(name); }

private:
    struct Entry {
        RefPtr<Video> video;
        int32_t users = 0;
    };
    SortedMap<String, Entry> videos_;
    bool isOpen_;
};

/// Loader of a video resource: hands the file's stream to the video (at once, or after
/// the IO thread has read it).
class VideoLoader : public Resources::ResourceLoader {
    VANTRIS_DECLARE_CLASS(VideoLoader)

public:
    bool CanLoadAsync() const override { return true; }
    bool OnLoadRequested() override;
    void OnLoadCancelled() override;
    bool OnPending() override;

private:
    RefPtr<IO::ReadStream> readStream_;
};

}  // namespace QuarvelVideo

VANTRIS_REGISTER_CLASS(QuarvelVideo::VideoServer);
VANTRIS_REGISTER_CLASS(QuarvelVideo::VideoLoader);
