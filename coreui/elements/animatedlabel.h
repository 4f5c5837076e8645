// AnimatedLabel: a flip-book. Each child (usually a Label) is one frame, described by its
// texture rectangle in the window's atlas and its colour; the label shows one frame at a
// time and steps through them at a fixed frame time. The children never draw themselves.
#pragma once

#include <cstdint>

#include "coreui/elements/label.h"

namespace CoreUI {

class AnimatedLabel : public Label {
    VANTRIS_DECLARE_CLASS(AnimatedLabel)

public:
    AnimatedLabel();
    ~AnimatedLabel() override;

    /// The common attributes, "animElementCountX" (optional integer) and "animFadeTime"
    /// (optional, the frame time; 0.3 seconds when absent).
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// Places every frame at the point, then the label itself.
    void SetPosition(const float2& position) override;
    /// The size of the frame shown (the label's own size while it has no frames).
    float2 GetSize() const override;
    /// Steps the animator without applying it, then advances the frame while playing;
    /// runs visible or not, and does not update the children.
    void Update() override;
    /// Draws the frame shown with the label's own record.
    void Render() override;
    /// Frames stay where SetPosition puts them.
    void LayoutChildren() override;

    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    void Stop() {
        playing_ = false;
        currentFrame_ = 0;
    }
    void SetFrameTime(float seconds) { frameTime_ = seconds; }
    float GetFrameTime() const { return frameTime_; }
    void SetElementCountX(int32_t count) { elementCountX_ = count; }
    int32_t GetCurrentFrame() const { return currentFrame_; }
    bool IsPlaying() const { return playing_; }

private:
    int32_t elementCountX_;
    float frameTime_;
    bool playing_;
    int32_t currentFrame_;
    float frameClock_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::AnimatedLabel);
