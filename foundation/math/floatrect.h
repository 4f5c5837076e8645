// Screen and glyph rectangle in 32-bit floats, inclusive on all four edges:
// width is right - left, height bottom - top.
#pragma once

class FloatRect {
public:
    FloatRect() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    FloatRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void set(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    bool inside(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    float centerx() const { return (left + right) * 0.5f; }
    float centery() const { return (top + bottom) * 0.5f; }

    float left, top, right, bottom;
};
