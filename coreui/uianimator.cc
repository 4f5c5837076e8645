/*
 * Interpolates a position, size, colour, UV rectangle and angle over time for a UI element. Each
 * Set call fills one track's start, end and duration and raises its has-flag. Each Step advances
 * the tracks' elapsed times, clamped to their durations, and stays running while any track has
 * time left. While running, the Update methods recompute the current values from the elapsed
 * fractions; once no track runs, finished_ is set instead. A delay holds everything back, and
 * shake adds a short overshoot past the end of the move.
 */
#include "coreui/uianimator.h"

#include <algorithm>
#include <cmath>

VANTRIS_IMPLEMENT_CLASS(CoreUI::UIAnimator, "ANIM", Core::RefCounted)

namespace CoreUI {

UIAnimator::UIAnimator() { Reset(); }

UIAnimator::~UIAnimator() = default;

void UIAnimator::Reset() {
    startSize_ = float2(1.0f, 1.0f);
    endSize_ = float2(2.0f, 2.0f);
    size_ = float2(1.0f, 1.0f);
    startPosition_ = float2(0.0f, 0.0f);
    endPosition_ = float2(0.0f, 0.0f);
    position_ = float2(0.0f, 0.0f);
    startColor_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
    endColor_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
    color_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
    startUV_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
    endUV_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
    uv_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
    startAngle_ = 0.0f;
    angleDelta_ = 0.0f;
    angle_ = 0.0f;
    finished_ = false;
    angleDuration_ = 0.0f;
    moveDuration_ = 0.0f;
    colorDuration_ = 0.0f;
    angleElapsed_ = 0.0f;
    moveElapsed_ = 0.0f;
    alphaElapsed_ = 0.0f;
    rgbElapsed_ = 0.0f;
    running_ = false;
    bezier_ = false;
    control1_ = float2(0.0f, 0.0f);
    control2_ = float2(0.0f, 0.0f);
    hasSize_ = false;
    hasPosition_ = false;
    hasColor_ = false;
    hasUV_ = false;
    hasAngle_ = false;
    alphaFade_ = false;
    colorFade_ = false;
    shake_ = false;
    delay_ = 0.0f;
    totalTime_ = 0.0f;
    // The -1 marks a size track without its own duration: UpdateSize then gives it the move's
    // duration.
    sizeDuration_ = -1.0f;
    sizeElapsed_ = 0.0f;
}

bool UIAnimator::IsRunning() const { return running_; }
bool UIAnimator::IsFinished() const { return finished_; }

void UIAnimator::Step(float dt) {
    totalTime_ += dt;
    // totalTime_ counts the delay too, so the tracks start in the first frame whose total time
    // reaches the delay; until then the animator reports running without moving.
    if (delay_ > totalTime_) {
        running_ = true;
        return;
    }
    running_ = false;
    float s = dt;
    // The step s is shared: a fade clipped to its remaining time clips the later tracks too. With
    // colorDuration_ 1, alphaElapsed_ 0.9 and dt 0.3, s becomes 0.1, and the move and angle also
    // advance only 0.1.
    if (alphaFade_ && colorDuration_ > alphaElapsed_) {
        if (alphaElapsed_ + s > colorDuration_) s = colorDuration_ - alphaElapsed_;
        alphaElapsed_ += s;
        running_ = true;
        UpdateAlpha();
    }
    if (colorFade_ && colorDuration_ > rgbElapsed_) {
        if (rgbElapsed_ + s > colorDuration_) s = colorDuration_ - rgbElapsed_;
        rgbElapsed_ += s;
        running_ = true;
        UpdateColor();
    }
    if (moveDuration_ > moveElapsed_ || shake_) {
        moveElapsed_ += s;
        // With shake on, the move time runs past its duration, so UpdatePosition can measure the
        // overshoot.
        if (!shake_) moveElapsed_ = std::min(moveElapsed_, moveDuration_);
        running_ = true;
    }
    if (angleDuration_ > angleElapsed_) {
        angleElapsed_ = std::min(angleElapsed_ + s, angleDuration_);
        running_ = true;
    }
    // Only a size track counts: the size time of an animator without one would keep it
    // running a frame past its move.
    if (hasSize_ && sizeDuration_ > sizeElapsed_) {
        sizeElapsed_ = std::min(sizeElapsed_ + s, sizeDuration_);
        running_ = true;
    }
    if (running_) {
        UpdatePosition(s);
        UpdateSize(s);
        UpdateUV();
        UpdateAngle();
    } else {
        finished_ = true;
    }
}

void UIAnimator::SetDelay(float seconds) { delay_ = seconds < 0.0f ? 0.0f : seconds; }
void UIAnimator::SetShake(bool shake) { shake_ = shake; }

void UIAnimator::SetAngle(float delta, float duration, float start) {
    angleDelta_ = delta;
    angleDuration_ = duration;
    startAngle_ = start;
    // The angle reads 0 until the next Step computes it from the start.
    angle_ = 0.0f;
    hasAngle_ = true;
}

float UIAnimator::GetAngle() const { return angle_; }

void UIAnimator::SetMove(float sx, float sy, float ex, float ey, float duration) {
    startPosition_ = float2(sx, sy);
    position_ = startPosition_;
    endPosition_ = float2(ex, ey);
    moveDuration_ = duration;
    hasPosition_ = true;
}

float2 UIAnimator::GetEndPosition() const { return endPosition_; }
float2 UIAnimator::GetPosition() const { return position_; }

void UIAnimator::SetSize(float sw, float sh, float ew, float eh, float duration) {
    startSize_ = float2(sw, sh);
    size_ = startSize_;
    endSize_ = float2(ew, eh);
    // A zero duration keeps the size duration as it was, the move's by default.
    if (duration != 0.0f) sizeDuration_ = duration;
    hasSize_ = true;
}

float2 UIAnimator::GetSize() const { return size_; }

void UIAnimator::SetColor(const float4& start, const float4& end, float duration) {
    startColor_ = start;
    color_ = start;
    endColor_ = end;
    colorDuration_ = duration;
    hasColor_ = true;
}

float4 UIAnimator::GetColor() const { return color_; }

void UIAnimator::SetUV(const float4& start, const float4& end) {
    startUV_ = start;
    uv_ = start;
    endUV_ = end;
    hasUV_ = true;
}

float4 UIAnimator::GetUV() const { return uv_; }

void UIAnimator::SetBezierControlPoints(float c1x, float c1y, float c2x, float c2y) {
    control1_ = float2(c1x, c1y);
    control2_ = float2(c2x, c2y);
}

void UIAnimator::SetAlphaFade(bool on) { alphaFade_ = on; }
void UIAnimator::SetColorFade(bool on) { colorFade_ = on; }
void UIAnimator::SetBezier(bool on) { bezier_ = on; }
bool UIAnimator::IsAlphaFade() const { return alphaFade_; }
bool UIAnimator::IsColorFade() const { return colorFade_; }
bool UIAnimator::HasPosition() const { return hasPosition_; }
bool UIAnimator::HasSize() const { return hasSize_; }
bool UIAnimator::HasColor() const { return hasColor_; }
bool UIAnimator::HasUV() const { return hasUV_; }
bool UIAnimator::HasAngle() const { return hasAngle_; }

void UIAnimator::UpdatePosition(float) {
    const float2 p0 = startPosition_;
    const float2 p3 = endPosition_;
    const float T = moveDuration_;
    const float e = moveElapsed_;
    if (shake_ && e >= T) {
        // After the move ends, the element swings past the end along the move direction by up to
        // 5% of the distance and returns over k seconds. For example, with T 1, k is 0.4, and
        // moving from (0,0) to (100,0) at overshoot 0.2 gives (105,0).
        const float k = std::max(0.4f * T, 0.2f);
        const float t = std::min(k, e - T);
        const float f = 0.05f * std::sin(3.14159265358979f * t / k);
        position_ = float2(p3.x() + (p3.x() - p0.x()) * f, p3.y() + (p3.y() - p0.y()) * f);
        if (e - T >= k) shake_ = false;
        return;
    }
    if (T <= 0.0f) return;  // nothing to interpolate; the element snaps to the end
    if (bezier_) {
        const float t = std::min(e / T, 1.0f);
        float2 p1, p2;
        // Control points are used only when some coordinate is positive. Otherwise they are
        // derived: from (0,100) to (200,100), m is 100, p2 is (100,100) and p1 is (-50,20), so the
        // path rises before it descends.
        if (control1_.x() > 0.0f || control1_.y() > 0.0f || control2_.x() > 0.0f || control2_.y() > 0.0f) {
            p1 = control1_;
            p2 = control2_;
        } else {
            const float m = p0.x() - (p0.x() - p3.x()) * 0.5f;
            p2 = float2(m, p0.y());
            p1 = float2(p0.x() - (m - p0.x()) * 0.5f, p0.y() - 80.0f);
        }
        const float u = 1.0f - t;
        const float b0 = u * u * u, b1 = 3.0f * t * u * u, b2 = 3.0f * t * t * u, b3 = t * t * t;
        position_ = float2(b0 * p0.x() + b1 * p1.x() + b2 * p2.x() + b3 * p3.x(),
                           b0 * p0.y() + b1 * p1.y() + b2 * p2.y() + b3 * p3.y());
        return;
    }
    const float f = e / T;
    position_ = float2(p0.x() + (p3.x() - p0.x()) * f, p0.y() + (p3.y() - p0.y()) * f);
}

void UIAnimator::UpdateSize(float) {
    // Once resolved, a size without its own duration follows the move. If the duration is zero,
    // the size stands at its end at once, because the difference is not scaled.
    if (sizeDuration_ == -1.0f) sizeDuration_ = moveDuration_;
    float dx = endSize_.x() - startSize_.x();
    float dy = endSize_.y() - startSize_.y();
    if (sizeDuration_ != 0.0f) {
        const float f = sizeElapsed_ / sizeDuration_;
        dx *= f;
        dy *= f;
    }
    size_ = float2(startSize_.x() + dx, startSize_.y() + dy);
}

void UIAnimator::UpdateUV() {
    // The UV follows the move's progress and stops updating once the move's time is used up; a
    // move duration of zero never reaches the division.
    if (!(moveElapsed_ < moveDuration_)) return;
    const float f = moveElapsed_ / moveDuration_;
    uv_ = float4(startUV_.x() + (endUV_.x() - startUV_.x()) * f, startUV_.y() + (endUV_.y() - startUV_.y()) * f,
                 startUV_.z() + (endUV_.z() - startUV_.z()) * f, startUV_.w() + (endUV_.w() - startUV_.w()) * f);
}

void UIAnimator::UpdateAngle() {
    // A track without a duration stays at its start (the quotient would not be defined).
    if (angleDuration_ <= 0.0f) {
        angle_ = startAngle_;
        return;
    }
    // For example, a delta of 90, duration 2, elapsed 1 and start 10 give 55.
    angle_ = angleDelta_ * angleElapsed_ / angleDuration_ + startAngle_;
}

void UIAnimator::UpdateAlpha() {
    const float f = colorDuration_ > 0.0f ? alphaElapsed_ / colorDuration_ : 0.0f;
    // Only the alpha fades; red, green and blue are taken from the start colour.
    color_ = float4(startColor_.x(), startColor_.y(), startColor_.z(),
                    startColor_.w() + (endColor_.w() - startColor_.w()) * f);
}

void UIAnimator::UpdateColor() {
    const float f = colorDuration_ > 0.0f ? rgbElapsed_ / colorDuration_ : 0.0f;
    // Red, green and blue fade while alpha comes from the start colour. When both fades run, this
    // call comes after UpdateAlpha, so its start alpha replaces the faded one.
    color_ = float4(startColor_.x() + (endColor_.x() - startColor_.x()) * f,
                    startColor_.y() + (endColor_.y() - startColor_.y()) * f,
                    startColor_.z() + (endColor_.z() - startColor_.z()) * f, startColor_.w());
}

}  // namespace CoreUI
