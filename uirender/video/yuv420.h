// Conversion of decoded video pictures from planar YUV 4:2:0 (BT.601 video range) to
// 32-bit pixels for the video texture: bytes blue, green, red, green (the video puts its
// alpha over the fourth byte). Integer-only, 6 fractional bits, computed in 32-bit lanes
// and saturated, so out-of-range input clamps instead of wrapping.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QuarvelVideo {

/// Converts `rows` rows of `columns` pixels, any width. Rows are taken in pairs sharing
/// one chroma row; an odd last row is converted as a pair with itself. An odd last column
/// takes the chroma sample of its own pair. Strides may be negative (bottom-up planes).
void ConvertYuv420(uint8_t* target, ptrdiff_t targetRowSize, const uint8_t* luma,
                   ptrdiff_t lumaStride, const uint8_t* redDifference,
                   const uint8_t* blueDifference, ptrdiff_t chromaStride, int columns, int rows);

/// Converts two rows that share one chroma row: `chromaSamples` U and V samples, each
/// giving two pixels of both rows.
void ConvertYuv420RowPair(uint8_t* firstTarget, uint8_t* secondTarget, const uint8_t* firstLuma,
                          const uint8_t* secondLuma, const uint8_t* blueDifference,
                          const uint8_t* redDifference, int chromaSamples);

}  // namespace QuarvelVideo
