/*
 * Sends one video record to the UI renderer and, for a video that does not loop, learns when it
 * has ended. Render resends the record only while the element or its layout changed. It then posts
 * the one VideoFinished message kept by the element and polls its answer on later frames.
 */
#include "coreui/elements/videoelement.h"

#include "coreui/render/uirenderer.h"
#include "io/xmlreader.h"
#include "render/display/graphicsinterface.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(VideoElement, "VIDE", Element)

VideoElement::VideoElement()
    : loop_(true), frozen_(false), finished_(false), queryPosted_(false), finishedMessage_(VideoFinished::Create()) {
    finishedMessage_->id = 0;
    finishedMessage_->finished = false;
}

VideoElement::~VideoElement() = default;

void VideoElement::ParseXmlAttributes(IO::XmlReader* reader) {
    Element::ParseXmlAttributes(reader);
    // Called after the common attributes so that a "visible" attribute cannot show the video
    // early; a view shows it later.
    SetVisible(false);
    SetVideoName(reader->GetString("videoname"));
    SetVideoType(reader->GetString("videotype"));
}

void VideoElement::SetVisible(bool visible) {
    visible_ = visible;
    // The record is kept, not removed: the next Render resends it with the new visibility flag.
    dirty = true;
    NoteHitChange(visible);
}

void VideoElement::Render() {
    if (dirty || layoutDirty_) {
        const int32_t order = RecordDrawOrder(1);
        // A visibility-only change reuses the old vertices.
        if (layoutDirty_) ComputeVertices();
        UIRenderer::Instance()->AddVideo(GetRenderId(), order, vertices_, path_, videoType_, IsVisible(), GetColor(),
                                         frozen_, loop_);
        dirty = false;
        layoutDirty_ = false;
    }
    // A looping video never posts the query, so finished_ stays false.
    if (loop_) return;
    if (!queryPosted_) {
        // The handled mark is cleared before sending, so an older answer is not read as this
        // one's.
        finishedMessage_->ClearHandled();
        finishedMessage_->id = GetRenderId();
        if (Graphics::GraphicsInterface::HasInstance()) {
            Graphics::GraphicsInterface::Instance()->Send(finishedMessage_.Cast<Messaging::Message>());
        }
        // Set whether or not a graphics interface existed, so later frames only poll the answer.
        queryPosted_ = true;
    } else if (finishedMessage_->Handled() && finishedMessage_->finished) {
        finished_ = true;
    }
}

// For example, "intro" gives "video:intro/intro.ogv".
void VideoElement::SetVideoName(const String& name) { path_ = "video:" + name + "/" + name + ".ogv"; }

void VideoElement::SetVideoType(const String& type) { videoType_ = type; }

}  // namespace CoreUI
