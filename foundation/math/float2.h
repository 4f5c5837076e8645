// Two-component 32-bit float vector: positions, sizes and texture coordinates of the
// 2D code. A plain value; the default constructor leaves the components unset.
#pragma once

class float2 {
public:
    /// Components unset, like a plain float pair.
    float2() {}
    float2(float x, float y) : x_(x), y_(y) {}

    void set(float x, float y) {
        x_ = x;
        y_ = y;
    }

    float& x() { return x_; }
    float& y() { return y_; }
    float x() const { return x_; }
    float y() const { return y_; }

    float2 operator*(float s) const { return float2(x_ * s, y_ * s); }
    float2& operator+=(const float2& rhs) {
        x_ += rhs.x_;
        y_ += rhs.y_;
        return *this;
    }
    bool operator==(const float2& rhs) const { return x_ == rhs.x_ && y_ == rhs.y_; }

    float lengthsq() const { return x_ * x_ + y_ * y_; }

private:
    float x_, y_;
};
