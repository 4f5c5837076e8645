// Scalar helpers of the math value types: absolute value, degrees to radians and
// arc cosine, all in 32-bit floats.
#pragma once

#include <cmath>

inline float FloatAbs(float value) { return std::fabs(value); }

/// Degrees to radians, computed in double and rounded to a 32-bit float.
inline float DegToRad(float degrees) { return static_cast<float>(degrees * 3.141592653589793 / 180.0); }

inline float FloatAcos(float value) { return std::acos(value); }
