// Scalar helpers of the math value types: absolute value, degrees to radians, arc cosine,
// all in 32-bit floats, and the clamping float-to-int conversion for numbers from content.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline float FloatAbs(float value) { return std::fabs(value); }

/// Degrees to radians, computed in double and rounded to a 32-bit float.
inline float DegToRad(float degrees) { return static_cast<float>(degrees * 3.141592653589793 / 180.0); }

inline float FloatAcos(float value) { return std::acos(value); }

/// A number read from content (a font, particle, model, layout or script file) as an int:
/// the fraction is cut off as a cast does, but values beyond the int range give its ends
/// and NaN gives 0, where a plain cast is undefined. Every float from content that becomes
/// an int goes through here.
inline int32_t ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
