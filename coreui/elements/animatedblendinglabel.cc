/*
 * Runs a slide show over the label's children by alpha. OnCreated shows the current child alone.
 * Each Update then advances one phase clock that switches between a static phase and a blending
 * phase. When a static phase ends, the next child is made opaque and the outgoing child is lifted
 * above all the others. The blending phase fades the outgoing child from 1 to 0; after that the
 * index moves on, wraps to the first child when cycled, or playback stops at the last child.
 */
#include "coreui/elements/animatedblendinglabel.h"

#include <algorithm>

#include "io/xmlreader.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(AnimatedBlendingLabel, "UIBL", Label)

AnimatedBlendingLabel::AnimatedBlendingLabel()
    : currentChild_(0),
      staticShowTime_(0.0f),
      blendingTime_(1.0f),
      playing_(true),
      blending_(false),
      cycled_(false),
      phaseClock_(0.0f) {}

AnimatedBlendingLabel::~AnimatedBlendingLabel() = default;

void AnimatedBlendingLabel::ParseXmlAttributes(IO::XmlReader* reader) {
    Label::ParseXmlAttributes(reader);
    blendingTime_ = reader->GetFloat("blendingTime");
    staticShowTime_ = reader->GetFloat("staticShowTime");
    // When "isCycled" is absent, the show stops at the last child.
    cycled_ = reader->HasAttr("isCycled") ? reader->GetBool("isCycled") : false;
}

void AnimatedBlendingLabel::OnCreated() {
    const Array<RefPtr<Element>>& children = GetChildren();
    for (int32_t i = 0; i < children.Size(); i++) SetChildAlpha(children[i], i == currentChild_ ? 1.0f : 0.0f);
    dirty = true;
}

void AnimatedBlendingLabel::SetChildAlpha(const RefPtr<Element>& child, float alpha) {
    float4 colour = child->GetColor();
    colour.w() = alpha;
    child->SetColor(colour);
    dirty = true;
}

void AnimatedBlendingLabel::Update() {
    const Array<RefPtr<Element>>& children = GetChildren();
    // With fewer than two children there is nothing to blend into, so the clock does not run
    // either.
    if (children.Size() < 2 || !playing_) return;
    phaseClock_ += float(FrameTime());
    const int32_t last = children.Size() - 1;
    // Children taken away while the show ran: start again from the first.
    if (currentChild_ > last) currentChild_ = 0;
    if (!blending_) {
        if (staticShowTime_ <= phaseClock_) {
            blending_ = true;
            phaseClock_ = 0.0f;
            // Example: with three children and currentChild_ 2, next is 0. Whether the index wraps
            // or playback stops is decided only when the blend ends.
            const int32_t next = currentChild_ == last ? 0 : currentChild_ + 1;
            SetChildAlpha(children[next], 1.0f);
            // Freeze every child's order, then lift the outgoing one above the rest so that
            // it fades out over the incoming child.
            int32_t top = 0;
            for (int32_t i = 0; i < children.Size(); i++) {
                children[i]->drawOrder = children[i]->ComputeDrawOrder();
                children[i]->dirty = true;
                // The first child seeds top, so top ends as the highest draw order among all the
                // children.
                top = i == 0 ? children[i]->drawOrder : std::max(top, children[i]->drawOrder);
            }
            children[currentChild_]->drawOrder = top + 1;
        }
        return;
    }
    if (phaseClock_ < blendingTime_) {
        // Example: blendingTime_ 1 and phaseClock_ 0.25 give alpha 0.75; the incoming child is
        // already opaque underneath.
        SetChildAlpha(children[currentChild_], (blendingTime_ - phaseClock_) / blendingTime_);
    } else {
        blending_ = false;
        phaseClock_ = 0.0f;
        if (currentChild_ != last) {
            currentChild_++;
        } else if (cycled_) {
            currentChild_ = 0;
        } else {
            playing_ = false;
        }
    }
    dirty = true;
}

}  // namespace CoreUI
