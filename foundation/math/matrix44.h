// 4x4 transform matrix of 32-bit floats, stored row by row. Vectors are row vectors
// multiplied from the left (v * M), so the fourth row holds the translation and
// multiply(A, B) applies A first. Default construction gives the identity.
#pragma once

#include "foundation/math/float4.h"

class matrix44 {
public:
    /// The identity (inline: a matrix is made on every transform step).
    matrix44() : m_{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}} {}
    matrix44(const float4& row0, const float4& row1, const float4& row2, const float4& row3);

    /// Element at row i, column j.
    float& operator()(int i, int j) { return m_[i][j]; }
    float operator()(int i, int j) const { return m_[i][j]; }
    float4 getrow(int i) const { return float4(m_[i][0], m_[i][1], m_[i][2], m_[i][3]); }
    void setrow(int i, const float4& v);
    /// The sixteen floats, row by row.
    const float* data() const { return &m_[0][0]; }
    float* data() { return &m_[0][0]; }

    bool operator==(const matrix44& rhs) const;
    bool operator!=(const matrix44& rhs) const { return !(*this == rhs); }

    /// A * B: element (i, j) is the sum over k of A(i, k) * B(k, j).
    static matrix44 multiply(const matrix44& a, const matrix44& b);
    /// The row vector times the matrix; reads all inputs first, so v may alias the result.
    static float4 Transform(const float4& v, const matrix44& m);
    /// Identity with the rotation by angle (radians) about z.
    static matrix44 rotationz(float angle);

    /// Adds all four components of v to the fourth row.
    void translate(const float4& v);
    void set_position(const float4& v) { setrow(3, v); }
    float4 get_position() const { return getrow(3); }

    // Fatal placeholders (no implementation exists; each ends the process). The plane
    // and quaternions are given as float4.
    static matrix44 reflect(const float4& plane);
    bool decompose(float4& outScale, float4& outRotation, float4& outTranslation) const;
    static matrix44 affinetransformation(float scaling, const float4& rotationCenter, const float4& rotation,
                                         const float4& translation);
    static matrix44 rotationquaternion(const float4& q);
    static matrix44 transformation(const float4& scalingCenter, const float4& scalingRotation,
                                   const float4& scaling, const float4& rotationCenter, const float4& rotation,
                                   const float4& translation);

private:
    float m_[4][4];
};
