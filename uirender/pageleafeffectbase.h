// Base of the full-screen transition effects that effect records (kind 8) create by class
// name: the renderer updates them with the frame time and lets them write their triangles
// into its vertex stream. The base draws nothing and ends at once.
#pragma once

#include <cstdint>

#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float2.h"
#include "foundation/math/matrix44.h"
#include "render/resources/managedtexture.h"
#include "uirender/uivertexstream.h"

class PageLeafEffectBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(PageLeafEffectBase)

public:
    /// Answers the number of vertices written.
    virtual int32_t Render(UIVertexStream& stream, float z, const matrix44& transform);
    /// False once the effect has ended.
    virtual bool Update(double elapsed);
    virtual void Open() {}
    virtual void Close() {}
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}

    const RefPtr<Resources::ManagedTexture>& GetTexture() const { return texture_; }

protected:
    /// Holds a capture of the back buffer in the shared texture `name`.
    void CaptureScreen(const char* name);
    /// Releases the capture.
    void ReleaseScreen();
    /// Virtual pixels to clip space (y shifted down by half a pixel, or up when `up`).
    static float4 ToClip(float x, float y, float z, const matrix44& transform, bool up = false);
    static void WriteTriangle(UIVertex* out, const float2 points[3], const float2 uv[3], const float4 colours[3],
                              float z, const matrix44& transform);

    RefPtr<Resources::ManagedTexture> texture_;
};

VANTRIS_REGISTER_CLASS(PageLeafEffectBase);
