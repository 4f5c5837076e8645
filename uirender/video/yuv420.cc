/*
 * Converts planar YUV 4:2:0 pictures to 4-byte pixels with fixed-point arithmetic. ConvertYuv420
 * walks the picture two rows at a time and moves the chroma planes on by one row per pair. It
 * hands each pair to ConvertYuv420RowPair, and it converts an odd last column itself.
 */
#include "uirender/video/yuv420.h"

#include <algorithm>

namespace QuarvelVideo {

namespace {

// Drops the 6 fractional bits and clamps to 0..255, so out-of-range sums saturate instead of
// wrapping.
inline uint8_t Saturate(int value) { return uint8_t(std::clamp(value >> 6, 0, 255)); }

// Writes the pixel of luma `y` with the chroma terms of its sample.
inline void Pixel(uint8_t* out, int y, int blueTerm, int greenTerm, int redTerm) {
    // 74/64 is about 1.16, the scale from 16..235 video-range luma to full range. Example: y = 235
    // gives 219 * 74 = 16206, which Saturate turns into 253.
    int luma = (y - 16) * 74;
    uint8_t green = Saturate(luma + greenTerm);
    out[0] = Saturate(luma + blueTerm);
    out[1] = green;
    out[2] = Saturate(luma + redTerm);
    // The fourth byte gets green as filler, and the video writes its alpha over it.
    out[3] = green;
}

}  // namespace

void ConvertYuv420RowPair(uint8_t* firstTarget, uint8_t* secondTarget, const uint8_t* firstLuma,
                          const uint8_t* secondLuma, const uint8_t* blueDifference,
                          const uint8_t* redDifference, int chromaSamples) {
    // Branch-free per pixel; the compiler vectorises the loop body.
    for (int c = 0; c < chromaSamples; c++) {
        int u = blueDifference[c] - 128;
        int v = redDifference[c] - 128;
        // Chroma coefficients scaled by 64: 129, 102, -25 and -52 stand for about 2.02, 1.59,
        // -0.39 and -0.81.
        int blueTerm = 129 * u;
        int redTerm = 102 * v;
        int greenTerm = -25 * u - 52 * v;
        Pixel(firstTarget + 8 * c, firstLuma[2 * c], blueTerm, greenTerm, redTerm);
        Pixel(firstTarget + 8 * c + 4, firstLuma[2 * c + 1], blueTerm, greenTerm, redTerm);
        Pixel(secondTarget + 8 * c, secondLuma[2 * c], blueTerm, greenTerm, redTerm);
        Pixel(secondTarget + 8 * c + 4, secondLuma[2 * c + 1], blueTerm, greenTerm, redTerm);
    }
}

void ConvertYuv420(uint8_t* target, ptrdiff_t targetRowSize, const uint8_t* luma,
                   ptrdiff_t lumaStride, const uint8_t* redDifference,
                   const uint8_t* blueDifference, ptrdiff_t chromaStride, int columns, int rows) {
    int samples = columns / 2;
    for (int row = 0; row < rows; row += 2) {
        // With an odd row count the last row is paired with itself: second points at the same
        // target and luma row, so that row is written twice with the same values.
        bool single = row + 1 == rows;
        uint8_t* second = single ? target : target + targetRowSize;
        const uint8_t* secondLuma = single ? luma : luma + lumaStride;
        ConvertYuv420RowPair(target, second, luma, secondLuma, blueDifference, redDifference,
                             samples);
        // samples = columns / 2 leaves out the last column of an odd width; that column uses
        // chroma sample samples, whose pair is that column alone.
        if (columns % 2 != 0) {
            int u = blueDifference[samples] - 128;
            int v = redDifference[samples] - 128;
            int greenTerm = -25 * u - 52 * v;
            Pixel(target + 8 * samples, luma[2 * samples], 129 * u, greenTerm, 102 * v);
            Pixel(second + 8 * samples, secondLuma[2 * samples], 129 * u, greenTerm, 102 * v);
        }
        target += 2 * targetRowSize;
        luma += 2 * lumaStride;
        blueDifference += chromaStride;
        redDifference += chromaStride;
    }
}

}  // namespace QuarvelVideo
