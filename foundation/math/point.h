// A position as a float4 whose w is always 1: every construction and assignment from
// a float4 keeps x, y and z and sets w to 1, so arrays of points (filled or assigned
// element by element) always hold w = 1.
#pragma once

#include "foundation/math/float4.h"

class point : public float4 {
public:
    point() : float4(0.0f, 0.0f, 0.0f, 1.0f) {}
    point(float x, float y, float z) : float4(x, y, z, 1.0f) {}
    point(const float4& v) : float4(v.x(), v.y(), v.z(), 1.0f) {}
    point(const point& p) : float4(p.x(), p.y(), p.z(), 1.0f) {}

    point& operator=(const float4& v) {
        set(v.x(), v.y(), v.z(), 1.0f);
        return *this;
    }
    point& operator=(const point& p) {
        set(p.x(), p.y(), p.z(), 1.0f);
        return *this;
    }
};
