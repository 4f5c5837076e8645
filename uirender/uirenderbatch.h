// The UI renderer's vertex format and draw batches: every writer of the shared vertex
// stream (plain quads, text, particles, videos, transition effects, the splash) writes
// UIVertex values and appends one UIRenderBatch per run of vertices that share a texture
// and a shader.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "render/resources/managedtexture.h"
#include "render/shaders/shaderinstance.h"

/// One vertex of the UI stream: clip-space position, colour as four floats, texture
/// coordinates (36 bytes).
struct UIVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;

    void Set(float px, float py, float pz, const float4& colour, float tu, float tv) {
        x = px;
        y = py;
        z = pz;
        r = colour.x();
        g = colour.y();
        b = colour.z();
        a = colour.w();
        u = tu;
        v = tv;
    }
};
static_assert(sizeof(UIVertex) == 36);

/// One draw call: a range of the stream, its texture (none: unbound), its shader (none:
/// the renderer's default interface shader) and whether it holds triangles or quads.
struct UIRenderBatch {
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    RefPtr<Resources::ManagedTexture> texture;
    RefPtr<CoreGraphics::ShaderInstance> shader;
    /// Every four vertices are the corners of a quad (drawn through the device's quad
    /// indices), not three of a triangle.
    bool quads = false;
};

/// Vertices of the shared stream; every writer is handed this capacity.
constexpr int32_t UIVertexCapacity = 16384;

/// Virtual-screen pixels to clip space, half a pixel shifted as glyphs, videos and
/// particles are placed; the point then goes through the letterbox transform.
inline float4 UIPixelToClip(float x, float y, float z, const matrix44& transform, float ySign = 1.0f) {
    float4 p(2.0f * x / 1024.0f - 1.0f - 1.0f / 1024.0f, -(2.0f * y / 768.0f - 1.0f) + ySign * (1.0f / 768.0f), z,
             1.0f);
    float4 t = matrix44::Transform(p, transform);
    t.w() = 1.0f;
    return t;
}

/// Virtual-screen pixels to clip-space x and y through the letterbox transform, for
/// points with z 0 and w 1 (particles): the transform's 2D part taken once per emitter
/// instead of a full matrix product per corner.
class UIPixelMapper {
public:
    UIPixelMapper(const matrix44& m, float ySign)
        : ax_(2.0f / 1024.0f * m(0, 0)), ay_(-2.0f / 768.0f * m(1, 0)),
          bx_(2.0f / 1024.0f * m(0, 1)), by_(-2.0f / 768.0f * m(1, 1)) {
        const float x0 = -1.0f - 1.0f / 1024.0f, y0 = 1.0f + ySign * (1.0f / 768.0f);
        cx_ = x0 * m(0, 0) + y0 * m(1, 0) + m(3, 0);
        cy_ = x0 * m(0, 1) + y0 * m(1, 1) + m(3, 1);
    }
    float X(float x, float y) const { return x * ax_ + y * ay_ + cx_; }
    float Y(float x, float y) const { return x * bx_ + y * by_ + cy_; }

private:
    float ax_, ay_, bx_, by_, cx_, cy_;
};
