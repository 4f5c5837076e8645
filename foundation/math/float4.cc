/*
 * Componentwise clamp of float4, and out-of-line bodies of the vector operations.
 */
#include "foundation/math/float4.h"

#include "foundation/core/debug.h"
#include "foundation/math/scalar.h"

namespace {
// Raises first, then lowers, so with minimum 4 and maximum 2 any value gives 2. A NaN value fails
// both comparisons and comes back as NaN.
float Clamp(float value, float minimum, float maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}
}  // namespace

// Each component uses only its own bounds: x from minimum.x_ and maximum.x_, and so on.
float4 float4::clamp(const float4& value, const float4& minimum, const float4& maximum) {
    return float4(Clamp(value.x_, minimum.x_, maximum.x_), Clamp(value.y_, minimum.y_, maximum.y_),
                  Clamp(value.z_, minimum.z_, maximum.z_), Clamp(value.w_, minimum.w_, maximum.w_));
}

float float4::length() const { Error("todo float4::length()"); }

float4 float4::lerp(const float4&, const float4&, float) { Error("todo float4::lerp"); }

float float4::dot3(const float4&, const float4&) { Error("todo float4::dot3"); }

float4 float4::normalize(const float4&) { Error("todo float4::normalize"); }

float float4::angle(const float4& v0, const float4& v1) {
    const float4 n0 = normalize(v0);
    const float4 n1 = normalize(v1);
    return FloatAcos(dot3(n0, n1));
}
