/*
 * Tests matrix44 as a row-major matrix used with row vectors. Transform multiplies a vector on the
 * left, the translation sits in the last row, and multiply(a, b) applies a before b. Results that
 * pass through trigonometry are compared with a small tolerance.
 */
#include "foundation/math/matrix44.h"

#include <gtest/gtest.h>

#include "foundation/math/point.h"

namespace {

// pi/2 as a float, used for quarter turns about z.
constexpr float kHalfPi = 1.5707963267948966f;

// The 1e-6 tolerance absorbs rounding from the sine and cosine of kHalfPi, whose cosine is not
// exactly zero in floats.
void ExpectNear4(const float4& v, float x, float y, float z, float w) {
    EXPECT_NEAR(v.x(), x, 1e-6f);
    EXPECT_NEAR(v.y(), y, 1e-6f);
    EXPECT_NEAR(v.z(), z, 1e-6f);
    EXPECT_NEAR(v.w(), w, 1e-6f);
}

TEST(Matrix44Test, DefaultIsIdentityAndRowsAreStoredInOrder) {
    const matrix44 id;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_EQ(id(i, j), i == j ? 1.0f : 0.0f);
    const matrix44 m(float4(1, 2, 3, 4), float4(5, 6, 7, 8), float4(9, 10, 11, 12), float4(13, 14, 15, 16));
    // Rows lie one after another in data(): element k holds k + 1.
    for (int k = 0; k < 16; k++) EXPECT_EQ(m.data()[k], static_cast<float>(k + 1));
    // get_position returns the whole last row, including w.
    EXPECT_EQ(m.get_position(), float4(13, 14, 15, 16));
}

TEST(Matrix44Test, TransformByTranslationRow) {
    matrix44 m;
    m.set_position(float4(10, 20, 30, 1));
    // As a row vector, (1,2,3,1) times the matrix picks up the translation row: (11,22,33,1).
    ExpectNear4(matrix44::Transform(float4(1, 2, 3, 1), m), 11, 22, 33, 1);
}

TEST(Matrix44Test, TransformMayWriteIntoItsInput) {
    const matrix44 m(float4(0, 1, 0, 0), float4(1, 0, 0, 0), float4(0, 0, 1, 0), float4(0, 0, 0, 1));
    float4 v(2, 3, 4, 1);
    // The matrix swaps x and y; writing the result back into v gives (3,2,4,1).
    v = matrix44::Transform(v, m);
    ExpectNear4(v, 3, 2, 4, 1);
}

TEST(Matrix44Test, RotationZTurnsXIntoY) {
    // With row vectors, a +90 degree turn about z takes (1,0,0) to (0,1,0).
    ExpectNear4(matrix44::Transform(float4(1, 0, 0, 1), matrix44::rotationz(kHalfPi)), 0, 1, 0, 1);
}

TEST(Matrix44Test, MultiplyAppliesLeftOperandFirst) {
    matrix44 translation;
    translation.translate(float4(1, 0, 0, 0));
    const matrix44 rotation = matrix44::rotationz(kHalfPi);
    // The origin is first translated to (1,0,0) and then rotated to (0,1,0).
    ExpectNear4(matrix44::Transform(point(), matrix44::multiply(translation, rotation)), 0, 1, 0, 1);
    // The other order rotates the origin (no-op) and then translates.
    ExpectNear4(matrix44::Transform(point(), matrix44::multiply(rotation, translation)), 1, 0, 0, 1);
}

TEST(Matrix44Test, MultiplyIsTheRowByColumnProduct) {
    const matrix44 a(float4(1, 2, 3, 4), float4(5, 6, 7, 8), float4(9, 10, 11, 12), float4(13, 14, 15, 16));
    const matrix44 b(float4(2, 0, 0, 1), float4(0, 3, 0, 0), float4(1, 0, 1, 0), float4(0, 0, 0, 2));
    const matrix44 p = matrix44::multiply(a, b);
    // Row 0 is 1*(2,0,0,1) + 2*(0,3,0,0) + 3*(1,0,1,0) + 4*(0,0,0,2) = (5,6,3,9).
    EXPECT_EQ(p.getrow(0), float4(5, 6, 3, 9));
    // Row 3 is 13*(2,0,0,1) + 14*(0,3,0,0) + 15*(1,0,1,0) + 16*(0,0,0,2) = (41,42,15,45).
    EXPECT_EQ(p.getrow(3), float4(41, 42, 15, 45));
}

TEST(Matrix44Test, TranslateAddsAllFourComponents) {
    matrix44 m;
    m.translate(float4(1, 2, 3, 4));
    m.translate(float4(1, 1, 1, 1));
    // translate adds to the position row, w included: the identity's 1 plus 4 plus 1 gives 6.
    EXPECT_EQ(m.get_position(), float4(2, 3, 4, 6));
}

TEST(Matrix44DeathTest, PlaceholdersAreFatal) {
    const float4 v(0, 0, 0, 1);
    const matrix44 m;
    EXPECT_DEATH(matrix44::reflect(v), "todo reflect");
    float4 scale, rotation, translation;
    EXPECT_DEATH(m.decompose(scale, rotation, translation), "todo decompose");
    EXPECT_DEATH(matrix44::affinetransformation(1.0f, v, v, v), "todo affinetransformation");
    EXPECT_DEATH(matrix44::rotationquaternion(v), "todo rotationquaternion");
    EXPECT_DEATH(matrix44::transformation(v, v, v, v, v, v), "todo transformation");
}

}  // namespace
