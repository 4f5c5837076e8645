// VideoElement: a video played by the renderer on the element's quad. A layout's video
// starts hidden; a view shows it when the video is to run. Hiding keeps the record (the
// renderer pauses and hides the video instead), so its canvas renders it even while hidden.
#pragma once

#include "coreui/element.h"
#include "coreui/render/messages/videofinished.h"
#include "foundation/util/string.h"

namespace CoreUI {

class VideoElement : public Element {
    VANTRIS_DECLARE_CLASS(VideoElement)

public:
    VideoElement();
    ~VideoElement() override;

    /// The common attributes, then hidden whatever "visible" said; "videoname" and
    /// "videotype" (both required).
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// Stores the flag and marks the record for rebuilding, without removing it.
    void SetVisible(bool visible) override;
    /// Sends the video record while anything changed; a video that does not loop asks the
    /// renderer for its end.
    void Render() override;

    /// The record carries the visibility, so a hidden video is still rendered.
    bool RendersWhileHidden() const override { return true; }

    /// The video "video:<name>/<name>.ogv".
    void SetVideoName(const String& name);
    void SetVideoType(const String& type);
    const String& GetPath() const { return path_; }
    const String& GetVideoType() const { return videoType_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool IsFinished() const { return finished_; }
    const RefPtr<VideoFinished>& GetFinishedMessage() const { return finishedMessage_; }

private:
    bool loop_;
    bool frozen_;
    bool finished_;
    bool queryPosted_;
    RefPtr<VideoFinished> finishedMessage_;
    String path_;
    String videoType_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::VideoElement);
