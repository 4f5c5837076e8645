// YUV 4:2:0 to BGRG conversion: the BT.601 reference values, saturation instead of
// wrap-around, and the row pairing of odd-height pictures.
#include "uirender/video/yuv420.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Colour { uint8_t b, g, r; };

Colour Convert(uint8_t y, uint8_t u, uint8_t v) {
    uint8_t luma[2] = {y, y}, blue[1] = {u}, red[1] = {v};
    uint8_t out[8] = {};
    QuarvelVideo::ConvertYuv420RowPair(out, out, luma, luma, blue, red, 1);
    EXPECT_EQ(out[1], out[3]);  // the fourth byte repeats green
    return {out[0], out[1], out[2]};
}

}  // namespace

TEST(Yuv420Test, ConvertsBt601ValuesAndSaturates) {
    struct Case { uint8_t y, u, v; Colour expected; } cases[] = {
        {16, 128, 128, {0, 0, 0}},
        {235, 128, 128, {253, 253, 253}},
        {128, 128, 128, {129, 129, 129}},
        {81, 90, 240, {0, 0, 253}},    // red
        {41, 240, 110, {254, 0, 0}},   // blue
        {255, 255, 255, {255, 123, 255}},  // beyond the range: clamps, never wraps to 0
        {0, 0, 0, {0, 135, 0}},
    };
    for (const Case& c : cases) {
        Colour got = Convert(c.y, c.u, c.v);
        EXPECT_EQ(got.b, c.expected.b) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_EQ(got.g, c.expected.g) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_EQ(got.r, c.expected.r) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
}

TEST(Yuv420Test, ConvertsEveryColumnAndAnOddLastRowAlone) {
    // 19 x 3 picture: more than one block of 16 and an odd width; the last column's chroma
    // sample is its own (blue), every other sample is grey.
    const int width = 19, height = 3, chromaWidth = 10;
    std::vector<uint8_t> y(width * height), u(chromaWidth * 2, 128), v(chromaWidth * 2, 128);
    for (int row = 0; row < height; row++)
        for (int x = 0; x < width; x++) y[row * width + x] = uint8_t(16 + 40 * row + x);
    u[chromaWidth - 1] = u[2 * chromaWidth - 1] = 240;
    std::vector<uint8_t> out(width * 4 * height + 4, 0xAA);
    QuarvelVideo::ConvertYuv420(out.data(), width * 4, y.data(), width, v.data(), u.data(), chromaWidth, width,
                                height);
    for (int row = 0; row < height; row++) {
        for (int x = 0; x < width - 1; x++) {
            int luma = (40 * row + x) * 74 >> 6;
            EXPECT_EQ(out[(row * width + x) * 4], std::min(luma, 255)) << row << "," << x;
        }
        const uint8_t* last = &out[(row * width + width - 1) * 4];
        EXPECT_GT(last[0], last[2] + 100) << "the last column is converted with its own chroma, row " << row;
    }
    EXPECT_EQ(out[width * 4 * height], 0xAA) << "nothing is written past the picture";
}
