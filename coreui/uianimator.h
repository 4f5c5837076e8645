// CoreUI::UIAnimator: moves, resizes, recolours, scrolls the texture of and rotates one
// element over time. An element steps it once per frame with the game frame time and
// applies the tracks it has; when it stops running the element snaps to the end position
// and drops it. Moves follow a straight line or a cubic Bezier curve (given or automatic
// control points) and may end with a short overshoot. Positions and sizes are
// virtual-screen pixels, times seconds.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"

namespace CoreUI {

class UIAnimator : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(UIAnimator)

    UIAnimator();
    ~UIAnimator() override;

    /// Back to the state of a new animator (no tracks, nothing elapsed), so that one
    /// animator can serve a new move instead of a new one being made.
    void Reset();

    virtual bool IsRunning() const;
    virtual bool IsFinished() const;
    /// Advances every track by `dt` seconds.
    virtual void Step(float dt);
    /// Negative values store 0.
    virtual void SetDelay(float seconds);
    /// Overshoot past the end of the move, then back.
    virtual void SetShake(bool shake);
    virtual void SetAngle(float delta, float duration, float start);
    virtual float GetAngle() const;
    /// Does not reset the elapsed move time.
    virtual void SetMove(float startX, float startY, float endX, float endY, float duration);
    virtual float2 GetEndPosition() const;
    virtual float2 GetPosition() const;
    /// A duration of 0 makes the size follow the move time.
    virtual void SetSize(float startW, float startH, float endW, float endH, float duration);
    virtual float2 GetSize() const;
    /// Nothing changes until SetAlphaFade or SetColorFade selects what is interpolated.
    virtual void SetColor(const float4& start, const float4& end, float duration);
    virtual float4 GetColor() const;
    /// Timed by the move.
    virtual void SetUV(const float4& start, const float4& end);
    virtual float4 GetUV() const;
    /// No coordinate greater than 0 means automatic control points.
    virtual void SetBezierControlPoints(float c1x, float c1y, float c2x, float c2y);
    virtual void SetAlphaFade(bool on);
    virtual void SetColorFade(bool on);
    virtual void SetBezier(bool on);
    virtual bool IsAlphaFade() const;
    virtual bool IsColorFade() const;
    virtual bool HasPosition() const;
    virtual bool HasSize() const;
    virtual bool HasColor() const;
    virtual bool HasUV() const;
    virtual bool HasAngle() const;
    virtual void UpdatePosition(float dt);
    virtual void UpdateUV();
    virtual void UpdateAngle();
    virtual void UpdateSize(float dt);
    virtual void UpdateAlpha();
    virtual void UpdateColor();

protected:
    float2 startSize_, endSize_, size_;
    float2 startPosition_, endPosition_, position_;
    float4 startColor_, endColor_, color_;
    float4 startUV_, endUV_, uv_;
    float startAngle_, angleDelta_, angle_;
    bool finished_;
    float angleDuration_;
    float moveDuration_;
    float colorDuration_;
    float angleElapsed_, moveElapsed_, alphaElapsed_, rgbElapsed_;
    bool running_;
    bool bezier_;
    float2 control1_, control2_;
    bool hasSize_, hasPosition_, hasColor_, hasUV_, hasAngle_;
    bool alphaFade_, colorFade_;
    bool shake_;
    float delay_;
    float totalTime_;
    float sizeDuration_;
    float sizeElapsed_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UIAnimator);
