/*
 * Plays its queued animators one at a time and presents the head's tracks as its own. Step
 * advances only the head; when the head stops, it is either dropped or the next animator takes
 * over in the same frame. SyncFromHead then copies the head's tracks into this object's fields.
 * Add and every track setter also resync, while the delay and total time are counted here, not in
 * the head.
 */
#include "coreui/seaquenceanimator.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::SeaquenceAnimator, "SVAN", CoreUI::UIAnimator)

namespace CoreUI {

SeaquenceAnimator::SeaquenceAnimator() = default;
SeaquenceAnimator::~SeaquenceAnimator() = default;

// A track the head lacks has its flag cleared but keeps its last value here.
void SeaquenceAnimator::SyncFromHead(const UIAnimator& head) {
    hasPosition_ = head.HasPosition();
    if (hasPosition_) position_ = head.GetPosition();
    hasSize_ = head.HasSize();
    if (hasSize_) size_ = head.GetSize();
    hasColor_ = head.HasColor();
    if (hasColor_) color_ = head.GetColor();
    hasUV_ = head.HasUV();
    if (hasUV_) uv_ = head.GetUV();
    hasAngle_ = head.HasAngle();
    if (hasAngle_) angle_ = head.GetAngle();
}

void SeaquenceAnimator::Add(const RefPtr<UIAnimator>& animator) {
    // The first animator's tracks are copied at once, so they can be read before any Step.
    if (queue_.IsEmpty()) SyncFromHead(*animator);
    queue_.Append(animator);
}

void SeaquenceAnimator::Step(float dt) {
    totalTime_ += dt;
    if (delay_ > totalTime_) {
        running_ = true;
        return;
    }
    // An emptied sequence has nothing left to play: it reports the end.
    if (queue_.IsEmpty()) {
        running_ = false;
        finished_ = true;
        return;
    }
    RefPtr<UIAnimator> head = queue_[0];
    head->Step(dt);
    running_ = head->IsRunning();
    if (!running_) {
        // The last animator's end position is kept as it leaves; the next Step finds the queue
        // empty and reports the end.
        if (queue_.Size() < 2) {
            endPosition_ = head->GetEndPosition();
            queue_.EraseIndex(0);
        } else {
            // The next animator gets the same dt so it starts this frame; the stopped head is
            // dropped only when that animator has a position track.
            queue_[1]->Step(dt);
            if (queue_[1]->HasPosition()) {
                queue_.EraseIndex(0);
                running_ = true;
            }
        }
    }
    if (running_) SyncFromHead(*queue_[0]);
}

void SeaquenceAnimator::SetMove(float, float, float, float, float) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetSize(float, float, float, float, float) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetColor(const float4&, const float4&, float) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetUV(const float4&, const float4&) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetBezierControlPoints(float, float, float, float) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetAlphaFade(bool) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetColorFade(bool) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}
void SeaquenceAnimator::SetBezier(bool) {
    if (!queue_.IsEmpty()) SyncFromHead(*queue_[0]);
}

}  // namespace CoreUI
