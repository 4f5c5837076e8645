// AnimatedBlendingLabel: a slide show over its children. It shows one child for a while,
// then cross-fades it into the next (the outgoing child drawn on top, fading out), and
// either starts again after the last child or stops there.
#pragma once

#include <cstdint>

#include "coreui/elements/label.h"

namespace CoreUI {

class AnimatedBlendingLabel : public Label {
    VANTRIS_DECLARE_CLASS(AnimatedBlendingLabel)

public:
    AnimatedBlendingLabel();
    ~AnimatedBlendingLabel() override;

    /// The common attributes, "blendingTime" and "staticShowTime" (both required numbers)
    /// and "isCycled" (optional bool).
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// Shows the current child alone.
    void OnCreated() override;
    /// One step of the show; runs visible or not, without the animator, and does not
    /// update the children.
    void Update() override;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    void Rewind() {
        playing_ = false;
        blending_ = true;
        currentChild_ = 0;
    }
    void SetStaticShowTime(float seconds) { staticShowTime_ = seconds; }
    void SetBlendingTime(float seconds) { blendingTime_ = seconds; }
    void SetCycled(bool cycled) { cycled_ = cycled; }
    /// Gives the child its colour with the alpha replaced and marks the label dirty.
    void SetChildAlpha(const RefPtr<Element>& child, float alpha);

    int32_t GetCurrentChild() const { return currentChild_; }
    bool IsPlaying() const { return playing_; }
    bool IsBlending() const { return blending_; }

private:
    int32_t currentChild_;
    float staticShowTime_;
    float blendingTime_;
    bool playing_;
    bool blending_;
    bool cycled_;
    float phaseClock_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::AnimatedBlendingLabel);
