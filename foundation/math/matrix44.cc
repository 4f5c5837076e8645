/*
 * Out-of-line matrix44 operations: row access, exact comparison, the product, the row-vector
 * transform and the z rotation, all on the row-major m_ array.
 */
#include "foundation/math/matrix44.h"

#include <cmath>

#include "foundation/core/debug.h"

matrix44::matrix44(const float4& row0, const float4& row1, const float4& row2, const float4& row3) {
    setrow(0, row0);
    setrow(1, row1);
    setrow(2, row2);
    setrow(3, row3);
}

// i is not range-checked and must be 0 to 3.
void matrix44::setrow(int i, const float4& v) {
    m_[i][0] = v.x();
    m_[i][1] = v.y();
    m_[i][2] = v.z();
    m_[i][3] = v.w();
}

// Exact float comparison; a NaN element makes a matrix unequal even to itself.
bool matrix44::operator==(const matrix44& rhs) const {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (m_[i][j] != rhs.m_[i][j]) return false;
    return true;
}

matrix44 matrix44::multiply(const matrix44& a, const matrix44& b) {
    matrix44 r;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++) sum += a.m_[i][k] * b.m_[k][j];
            r.m_[i][j] = sum;
        }
    }
    return r;
}

float4 matrix44::Transform(const float4& v, const matrix44& m) {
    const float x = v.x(), y = v.y(), z = v.z(), w = v.w();
    float out[4];
    // Element j is v dotted with column j. With v = (1, 2, 3, 1), fourth row (10, 0, 0, 1) and
    // identity rows above it, x = 1 + 10 = 11; with w = 0 the fourth row adds nothing.
    for (int j = 0; j < 4; j++) out[j] = x * m.m_[0][j] + y * m.m_[1][j] + z * m.m_[2][j] + w * m.m_[3][j];
    return float4(out[0], out[1], out[2], out[3]);
}

matrix44 matrix44::rotationz(float angle) {
    matrix44 r;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // With row vectors, (1, 0, 0, 0) times this matrix gives (c, s, 0, 0), so an angle of pi/2
    // turns x onto y.
    r.m_[0][0] = c;
    r.m_[0][1] = s;
    r.m_[1][0] = -s;
    r.m_[1][1] = c;
    return r;
}

void matrix44::translate(const float4& v) {
    m_[3][0] += v.x();
    m_[3][1] += v.y();
    m_[3][2] += v.z();
    m_[3][3] += v.w();
}

matrix44 matrix44::reflect(const float4&) { Error("todo reflect"); }

bool matrix44::decompose(float4&, float4&, float4&) const { Error("todo decompose"); }

matrix44 matrix44::affinetransformation(float, const float4&, const float4&, const float4&) {
    Error("todo affinetransformation");
}

matrix44 matrix44::rotationquaternion(const float4&) { Error("todo rotationquaternion"); }

matrix44 matrix44::transformation(const float4&, const float4&, const float4&, const float4&, const float4&,
                                  const float4&) {
    Error("todo transformation");
}
