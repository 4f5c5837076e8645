// CoreUI::SeaquenceAnimator: plays a queue of animators one after another and presents the
// current one's tracks as its own, so an element sees one continuous animation; the next
// animator starts in the frame the previous one ends.
#pragma once

#include "coreui/uianimator.h"
#include "foundation/util/array.h"

namespace CoreUI {

class SeaquenceAnimator : public UIAnimator {
    VANTRIS_DECLARE_CLASS(SeaquenceAnimator)

    SeaquenceAnimator();
    ~SeaquenceAnimator() override;

    /// The queue must not be empty.
    void Step(float dt) override;
    // The track setters ignore their arguments and copy the head's tracks again.
    void SetMove(float startX, float startY, float endX, float endY, float duration) override;
    void SetSize(float startW, float startH, float endW, float endH, float duration) override;
    void SetColor(const float4& start, const float4& end, float duration) override;
    void SetUV(const float4& start, const float4& end) override;
    void SetBezierControlPoints(float c1x, float c1y, float c2x, float c2y) override;
    void SetAlphaFade(bool on) override;
    void SetColorFade(bool on) override;
    void SetBezier(bool on) override;

    /// Appends an animator; the first one added gives the sequence its tracks.
    virtual void Add(const RefPtr<UIAnimator>& animator);

    int32_t GetQueueSize() const { return queue_.Size(); }

private:
    void SyncFromHead(const UIAnimator& head);

    Array<RefPtr<UIAnimator>> queue_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::SeaquenceAnimator);
