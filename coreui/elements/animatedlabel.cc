/*
 * Plays the children as the frames of a flip-book. Update advances the frame index once per fixed
 * frame time and wraps it back to the first child. Render copies the current frame's texture
 * rectangle and colour into the label's own record, so only the label is drawn. SetPosition and
 * GetSize follow the frames, and LayoutChildren leaves them where they are.
 */
#include "coreui/elements/animatedlabel.h"

#include "coreui/uianimator.h"
#include "io/xmlreader.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(AnimatedLabel, "UIAL", Label)

AnimatedLabel::AnimatedLabel()
    : elementCountX_(0), frameTime_(0.3f), playing_(true), currentFrame_(0), frameClock_(0.0f) {}

AnimatedLabel::~AnimatedLabel() = default;

void AnimatedLabel::ParseXmlAttributes(IO::XmlReader* reader) {
    Label::ParseXmlAttributes(reader);
    if (reader->HasAttr("animElementCountX")) elementCountX_ = reader->GetInt("animElementCountX");
    frameTime_ = reader->HasAttr("animFadeTime") ? reader->GetFloat("animFadeTime") : 0.3f;
}

void AnimatedLabel::SetPosition(const float2& position) {
    for (int32_t i = 0; i < GetChildren().Size(); i++) GetChildren()[i]->SetPosition(position);
    Label::SetPosition(position);
}

float2 AnimatedLabel::GetSize() const {
    // When the index is past the last child, as when there are no frames, the label's own size is
    // used.
    if (currentFrame_ < GetChildren().Size()) return GetChildren()[currentFrame_]->GetSize();
    return Label::GetSize();
}

void AnimatedLabel::Update() {
    if (animator.IsValid()) {
        // The animator runs its course, but the flip-book applies none of its tracks.
        animator->Step(FrameTime());
        // Dropping the finished animator lets later updates skip it.
        if (!animator->IsRunning()) animator = nullptr;
    }
    if (!playing_) return;
    frameClock_ += float(FrameTime());
    // Strictly greater: a clock of exactly one frame time waits one more update.
    if (frameTime_ < frameClock_) {
        currentFrame_++;
        frameClock_ = 0.0f;
        // The wrap also resets an index left beyond the end after children were removed. With no
        // children the index goes to 1 and straight back to 0.
        if (currentFrame_ >= GetChildren().Size()) currentFrame_ = 0;
        dirty = true;
    }
}

void AnimatedLabel::Render() {
    if (currentFrame_ < GetChildren().Size()) {
        const RefPtr<Element>& frame = GetChildren()[currentFrame_];
        SetUV(frame->GetUV());
        dirty = true;
        SetColor(frame->GetColor());
    }
    BuildRenderRecord();
    SetHovered(false);
}

void AnimatedLabel::LayoutChildren() {}

}  // namespace CoreUI
