// Four-component 32-bit float vector: vectors, colours and positions with w.
// A plain value; the default constructor leaves the components unset. length, lerp,
// dot3, normalize and angle are not available: calling one ends the process.
#pragma once

class float4 {
public:
    /// Components unset, like four plain floats.
    float4() {}
    float4(float x, float y, float z, float w) : x_(x), y_(y), z_(z), w_(w) {}

    void set(float x, float y, float z, float w) {
        x_ = x;
        y_ = y;
        z_ = z;
        w_ = w;
    }

    float& x() { return x_; }
    float& y() { return y_; }
    float& z() { return z_; }
    float& w() { return w_; }
    const float& x() const { return x_; }
    const float& y() const { return y_; }
    const float& z() const { return z_; }
    const float& w() const { return w_; }

    /// Exact componentwise comparison; a NaN component makes it false.
    bool operator==(const float4& rhs) const {
        return x_ == rhs.x_ && y_ == rhs.y_ && z_ == rhs.z_ && w_ == rhs.w_;
    }
    bool operator!=(const float4& rhs) const { return !(*this == rhs); }
    float4 operator+(const float4& rhs) const { return float4(x_ + rhs.x_, y_ + rhs.y_, z_ + rhs.z_, w_ + rhs.w_); }
    float4& operator+=(const float4& rhs) {
        x_ += rhs.x_;
        y_ += rhs.y_;
        z_ += rhs.z_;
        w_ += rhs.w_;
        return *this;
    }
    float4& operator*=(float s) {
        x_ *= s;
        y_ *= s;
        z_ *= s;
        w_ *= s;
        return *this;
    }

    static float4 zero() { return float4(0.0f, 0.0f, 0.0f, 0.0f); }
    /// Componentwise: raised to the minimum first, then lowered to the maximum.
    static float4 clamp(const float4& value, const float4& minimum, const float4& maximum);

    // Fatal placeholders (no implementation exists; each ends the process).
    float length() const;
    static float4 lerp(const float4& v0, const float4& v1, float s);
    static float dot3(const float4& v0, const float4& v1);
    static float4 normalize(const float4& v);
    /// Arc cosine of the dot product of the normalised vectors (fatal through normalize).
    static float angle(const float4& v0, const float4& v1);

private:
    float x_, y_, z_, w_;
};
