/*
 * Draws the hard fold over the capture taken at Open. From the folded corner corner_, measured
 * from origin_, it computes a fold line. It draws the unfolded parts of the capture as rectangles
 * and a triangle, and the folded flap as an untextured triangle fading to black at the corner.
 * Update moves corner_ along a fixed path, but Render replaces it with the last mouse pixel
 * whenever the display device is open.
 */
#include "uirender/pageleafhard.h"

#include <algorithm>
#include <cmath>

#include "render/display/displaydevice.h"
#include "uirender/coreuirenderer.h"
#include "uirender/magicserver.h"

VANTRIS_IMPLEMENT_CLASS(PageLeafHard, "PAH_", PageLeafEffectBase)

PageLeafHard::PageLeafHard() : corner_(0, 0), origin_(0, 0), pathTime_(0), elapsed_(0) {}

void PageLeafHard::Open() {
    CaptureScreen("page_leaf_hard_effect");
    pathTime_ = 0.0f;
}

bool PageLeafHard::Update(double elapsed) {
    elapsed_ += float(elapsed);
    // Clamped at 2 s, so corner_ comes to rest at (2000, 600); 1 s gives (1000, 300).
    pathTime_ = std::min(pathTime_ + float(elapsed), 2.0f);
    const float t = pathTime_ / 2.0f;
    corner_ = float2(2000.0f * t, 600.0f * t);
    // Always true, so this effect never ends by itself.
    return true;
}

void PageLeafHard::WriteRect(UIVertex* out, float x, float y, float w, float h, float tw, float th, float z,
                             const matrix44& transform) const {
    const float4 white(1, 1, 1, 1);
    const float2 pts[4] = {float2(x, y), float2(x, y + h), float2(x + w, y + h), float2(x + w, y)};
    static const int32_t order[6] = {0, 3, 1, 3, 2, 1};
    for (int32_t k = 0; k < 6; k++) {
        const float2& p = pts[order[k]];
        const float4 c = ToClip(p.x(), p.y(), z, transform);
        // Texture coordinates are the pixel positions divided by the texture size, so each
        // captured pixel lands on the same virtual pixel.
        out[k].Set(c.x(), c.y(), z, white, p.x() / tw, p.y() / th);
    }
}

int32_t PageLeafHard::Render(UIVertexStream& stream, float z, const matrix44& transform) {
    if (!texture_ || !texture_->GetTexture()) return 0;
    if (CoreGraphics::DisplayDevice::HasInstance() && CoreGraphics::DisplayDevice::Instance()->IsOpen())
        corner_ = CoreGraphics::DisplayDevice::Instance()->GetLastMousePixel();
    // At least 1, so the texture coordinates never divide by zero.
    const float TW = float(std::max(1, texture_->GetTexture()->GetWidth()));
    const float TH = float(std::max(1, texture_->GetTexture()->GetHeight()));
    static const RefPtr<CoreGraphics::ShaderInstance> none;
    const RefPtr<CoreGraphics::ShaderInstance>& quadShader =
        CoreUI::CoreUIRenderer::HasInstance() ? CoreUI::CoreUIRenderer::Instance()->GetQuadShader() : none;
    const RefPtr<CoreGraphics::ShaderInstance>& particleShader =
        Magic::MagicServer::HasInstance() ? Magic::MagicServer::Instance()->GetNormalShader() : none;

    const float dist = std::hypot(corner_.x() - origin_.x(), corner_.y() - origin_.y());
    stream.BreakBatch();
    // With the corner on the origin there is no fold, and the whole capture is drawn as one
    // rectangle.
    if (dist == 0.0f) {
        WriteRect(stream.Reserve(6, texture_, none), 0, 0, TW, TH, TW, TH, z, transform);
        return 6;
    }
    // Angles in radians with 90 subtracted as a number, as the fold was tuned.
    const float half = dist / 2.0f;
    // Clamped so that rounding just past ±1 cannot give NaN.
    const float a = std::asin(std::clamp(corner_.x() / dist, -1.0f, 1.0f));
    const float s = half / std::cos(90.0f - a);
    float t = half / std::cos(a);
    float e = 0.0f;
    // Once t reaches the texture height it is held there, and e places the flap's lower fold point
    // on that edge.
    if (TH <= t) {
        e = (TH - t) / std::tan(90.0f - a);
        t = TH;
    }
    // L is the left edge of the part kept whole on the right.
    const float L = std::max(corner_.x(), s);
    int32_t n = 0;
    // The right part is drawn only while it has width left.
    if (L < TW) {
        WriteRect(stream.Reserve(6, texture_, particleShader), L, 0, TW - L, TH, TW, TH, z, transform);
        n += 6;
    }
    // The lower part is drawn only while it has height left.
    if (t < TH) {
        WriteRect(stream.Reserve(6, texture_, particleShader), 0, t, L, TH, TW, TH, z, transform);
        n += 6;
    }
    const float4 white(1, 1, 1, 1), black(0, 0, 0, 1);
    {
        // The unfolded triangle between the two rectangles, with its corner at (L, t).
        const float2 pts[3] = {float2(L, t), float2(L, 0), float2(0, t)};
        const float2 uv[3] = {float2(L / TW, t / TH), float2(L / TW, 0), float2(0, t / TH)};
        const float4 colours[3] = {white, white, white};
        stream.BreakBatch();
        WriteTriangle(stream.Reserve(3, texture_, particleShader), pts, uv, colours, z, transform);
    }
    {
        const float2 pts[3] = {float2(e, t), float2(s, 0), corner_};
        const float2 uv[3] = {float2(0, 0), float2(0, 0), float2(0, 0)};
        // The untextured flap, white along the fold and black at the cursor corner.
        const float4 colours[3] = {white, white, black};
        stream.BreakBatch();
        WriteTriangle(stream.Reserve(3, nullptr, quadShader), pts, uv, colours, z, transform);
    }
    // Adds six for the two triangles.
    return n + 6;
}
