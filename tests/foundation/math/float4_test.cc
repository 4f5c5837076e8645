/*
 * Tests the small math types. These are exact float4 equality and arithmetic, componentwise clamp,
 * the fatal placeholders, point forcing w to 1, float2 and FloatRect's inclusive edges. They also
 * cover the scalar helpers, including ClampToInt's saturating float-to-int conversion.
 */
#include "foundation/math/float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/math/float2.h"
#include "foundation/math/floatrect.h"
#include "foundation/math/point.h"
#include "foundation/math/scalar.h"

namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place, so small rounding differences do not fail
// a check.
void ExpectFloat4(const float4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
    EXPECT_FLOAT_EQ(v.w(), w);
}

TEST(Float4Test, EqualityIsExactAndFalseOnNaN) {
    EXPECT_TRUE(float4(1, 2, 3, 4) == float4(1, 2, 3, 4));
    // Equality is exact: a difference of 0.0001 in one component is enough to fail it.
    EXPECT_FALSE(float4(1, 2, 3, 4) == float4(1, 2, 3, 4.0001f));
    const float nan = std::nanf("");
    // A bytewise comparison would call these equal; the test expects the float rule that NaN never
    // equals NaN.
    EXPECT_FALSE(float4(nan, 0, 0, 0) == float4(nan, 0, 0, 0));
}

TEST(Float4Test, ArithmeticAndAccessors) {
    float4 v(1, 2, 3, 4);
    ExpectFloat4(v + float4(10, 20, 30, 40), 11, 22, 33, 44);
    v += float4(1, 1, 1, 1);
    // (1,2,3,4) plus (1,1,1,1) is (2,3,4,5), and doubling that gives (4,6,8,10).
    v *= 2.0f;
    ExpectFloat4(v, 4, 6, 8, 10);
    // The accessors return references, so a component can be assigned or compound-assigned in
    // place.
    v.w() = 0.5f;
    v.x() += 1.0f;
    ExpectFloat4(v, 5, 6, 8, 0.5f);
    v.set(-1, -2, -3, -4);
    ExpectFloat4(v, -1, -2, -3, -4);
    ExpectFloat4(float4::zero(), 0, 0, 0, 0);
}

TEST(Float4Test, ClampRaisesThenLowers) {
    // Each component is raised to the minimum and then lowered to the maximum: 5 becomes 1, -5
    // becomes 0, 0.5 stays and 2 becomes 1.
    ExpectFloat4(float4::clamp(float4(5, -5, 0.5f, 2), float4::zero(), float4(1, 1, 1, 1)), 1, 0, 0.5f, 1);
    // Minimum above maximum: the maximum is applied last and wins.
    ExpectFloat4(float4::clamp(float4(0, 0, 0, 0), float4(2, 2, 2, 2), float4(1, 1, 1, 1)), 1, 1, 1, 1);
}

TEST(Float4DeathTest, PlaceholdersAreFatal) {
    const float4 a(1, 0, 0, 0), b(0, 1, 0, 0);
    EXPECT_DEATH(a.length(), "todo float4::length\\(\\)");
    EXPECT_DEATH(float4::lerp(a, b, 0.5f), "todo float4::lerp");
    EXPECT_DEATH(float4::dot3(a, b), "todo float4::dot3");
    EXPECT_DEATH(float4::normalize(a), "todo float4::normalize");
    EXPECT_DEATH(float4::angle(a, b), "todo float4::normalize");
}

TEST(PointTest, AlwaysKeepsWOne) {
    const point origin;
    // A default point is the origin with w set to 1.
    ExpectFloat4(origin, 0, 0, 0, 1);
    point p(float4(5, 6, 7, 0));
    ExpectFloat4(p, 5, 6, 7, 1);
    // Assigning a float4 replaces w with 1, whatever w the source holds.
    p = float4(1, 2, 3, 9);
    ExpectFloat4(p, 1, 2, 3, 1);
    p.w() = 5;  // a stray write through the reference does not survive a copy
    // Copy construction sets w back to 1 as well.
    const point copy(p);
    ExpectFloat4(copy, 1, 2, 3, 1);
    point list[3];
    for (point& e : list) e = float4(4, 4, 4, 4);  // how a fill assigns each element
    for (const point& e : list) ExpectFloat4(e, 4, 4, 4, 1);
}

TEST(Float2Test, Operations) {
    float2 v(3, 4);
    // 3 squared plus 4 squared is 25; lengthsq gives the squared length without a square root.
    EXPECT_FLOAT_EQ(v.lengthsq(), 25.0f);
    const float2 doubled = v * 2.0f;
    EXPECT_FLOAT_EQ(doubled.x(), 6.0f);
    EXPECT_FLOAT_EQ(doubled.y(), 8.0f);
    v += float2(1, -1);
    EXPECT_FLOAT_EQ(v.x(), 4.0f);
    EXPECT_FLOAT_EQ(v.y(), 3.0f);
    v.set(0.5f, 0.25f);
    v.y() = 2.0f;
    EXPECT_FLOAT_EQ(v.x(), 0.5f);
    EXPECT_FLOAT_EQ(v.y(), 2.0f);
}

TEST(FloatRectTest, InsideIsInclusiveOnEveryEdge) {
    // The arguments are left, top, right, bottom, giving width 30 - 10 = 20, height 40 - 20 = 20
    // and centre (20, 30).
    const FloatRect r(10, 20, 30, 40);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {30, 40, true}, {20, 30, true},     {30.001f, 40, false},
                 {9.999f, 30, false}, {20, 19.999f, false}, {20, 40.001f, false}};
    // Streams the point, so a failing case shows which one it was.
    for (const Case& c : cases) EXPECT_EQ(r.inside(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(r.width(), 20.0f);
    EXPECT_FLOAT_EQ(r.height(), 20.0f);
    EXPECT_FLOAT_EQ(r.centerx(), 20.0f);
    EXPECT_FLOAT_EQ(r.centery(), 30.0f);
}

TEST(ScalarTest, Helpers) {
    // Exact equality: 180 degrees must give the float nearest to pi.
    EXPECT_EQ(DegToRad(180.0f), 3.1415927f);
    EXPECT_EQ(DegToRad(0.0f), 0.0f);
    EXPECT_EQ(FloatAbs(-2.5f), 2.5f);
    // acos(0) is pi/2, which is 1.5707964 as a float.
    EXPECT_FLOAT_EQ(FloatAcos(0.0f), 1.5707964f);
}

// Numbers from content become ints like a cast inside the int range and clamp outside it
// (where a cast is undefined: the sanitizer build checks float-to-int overflow).
TEST(ScalarTest, ClampToIntCutsTheFractionAndClampsToTheIntRange) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, INT32_MAX},
        {2147483647.9, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {1e10, INT32_MAX},
        {-1e10, INT32_MIN},
        {double(3.4e38f), INT32_MAX},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::nan(""), 0},
    };
    // Truncates toward zero (2.9 gives 2, -2.9 gives -2), saturates at the int32 limits, including
    // for infinities, and maps NaN to 0.
    for (const auto& c : cases) EXPECT_EQ(ClampToInt(c.value), c.expected) << c.value;
    EXPECT_EQ(ClampToInt(1e10f), INT32_MAX);  // floats take the same way
}

}  // namespace
