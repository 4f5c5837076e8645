/*
 * Draws the soft page turn over a capture of the screen taken at Open, as three quads. The first
 * is the flat, still unturned part of the old screen. The second is a curl strip at the page edge,
 * mirrored from the capture and shaded black to white. The third is a half-transparent shadow
 * strip drawn with the particle server's normal shader. Update moves the page edge pageX_ left at
 * 600 virtual pixels a second, and Render draws from that position.
 */
#include "uirender/pageleaf.h"

#include <algorithm>

#include "render/display/displaydevice.h"
#include "uirender/coreuirenderer.h"
#include "uirender/magicserver.h"

VANTRIS_IMPLEMENT_CLASS(PageLeaf, "PAG_", PageLeafEffectBase)

PageLeaf::PageLeaf()
    : pageX_(1024.0f), offsetU_(0), offsetV_(0), letterboxX_(0), letterboxY_(0), screenW_(1024), screenH_(768),
      elapsed_(0) {}

void PageLeaf::Open() {
    // Captured before anything else, so the effect shows the frame drawn just before it opened.
    CaptureScreen("page_leaf_effect");
    // Without a display device the 1024 by 768 defaults and the zero letterbox stay in place.
    if (!CoreGraphics::DisplayDevice::HasInstance()) return;
    const CoreGraphics::DisplayMode& mode = CoreGraphics::DisplayDevice::Instance()->GetDisplayMode();
    letterboxX_ = mode.GetLetterboxOffsetX();
    letterboxY_ = mode.GetLetterboxOffsetY();
    screenW_ = float(mode.GetWidth());
    screenH_ = float(mode.GetHeight());
    // The letterbox as a fraction of the real screen; for example, 64 of 1152 pixels gives 0.0556.
    // The shadow strip shifts its texture coordinates by it.
    offsetU_ = letterboxX_ / screenW_;
    offsetV_ = letterboxY_ / screenH_;
    // In a window the sizes fall back to 1024 by 768, while the offsets above keep the real
    // screen's fractions.
    if (!CoreGraphics::DisplayDevice::Instance()->IsFullscreen()) {
        screenW_ = 1024.0f;
        screenH_ = 768.0f;
    }
}

bool PageLeaf::Update(double elapsed) {
    // Time accumulates even without a capture, and the page position is a function of the total.
    elapsed_ += float(elapsed);
    if (!texture_) return false;
    // The test reads the previous position, so the update that first carries pageX_ past -400
    // still answers true, and the next one ends the effect. Since pageX_ = 1024 - 600 t, it
    // reaches -400 at t = 1424 / 600, about 2.37 s.
    if (pageX_ > -400.0f) {
        pageX_ = 1024.0f - 600.0f * elapsed_;
        return true;
    }
    return false;
}

int32_t PageLeaf::Render(UIVertexStream& stream, float z, const matrix44& transform) {
    if (!texture_) return 0;
    static const RefPtr<CoreGraphics::ShaderInstance> none;
    const RefPtr<CoreGraphics::ShaderInstance>& quadShader =
        CoreUI::CoreUIRenderer::HasInstance() ? CoreUI::CoreUIRenderer::Instance()->GetQuadShader() : none;
    const RefPtr<CoreGraphics::ShaderInstance>& particleShader =
        Magic::MagicServer::HasInstance() ? Magic::MagicServer::Instance()->GetNormalShader() : none;
    const float4 white(1, 1, 1, 1), black(0, 0, 0, 1);

    // The flat part of the old screen: texture coordinates map virtual pixels into the
    // captured back buffer (letterbox included).
    stream.BreakBatch();
    UIVertex* v = stream.Reserve(6, texture_, none);
    {
        // The flat part runs from the left edge to the page edge, full height.
        const float x = 0, y = 0, w = pageX_, h = 768;
        auto uvOf = [&](float dx, float dy) {
            // Maps a virtual offset through the inner area, without the letterbox. For example,
            // with letterboxX_ 64 and screenW_ 1152, dx 1024 gives (64 + 1024) / 1152 = 0.944, the
            // right edge of the picture.
            return float2(((x + letterboxX_) + dx * (screenW_ - 2 * letterboxX_) / 1024.0f) / screenW_,
                          ((y + letterboxY_) + dy * (screenH_ - 2 * letterboxY_) / 768.0f) / screenH_);
        };
        const float4 tl = ToClip(x, y, z, transform, true), bl = ToClip(x, y + h, z, transform, true);
        const float4 br = ToClip(x + w, y + h, z, transform, true), tr = ToClip(x + w, y, z, transform, true);
        const float2 uvTL = uvOf(0, 0), uvBL = uvOf(0, h), uvBR = uvOf(w, h), uvTR = uvOf(w, 0);
        v[0].Set(tl.x(), tl.y(), z, white, uvTL.x(), uvTL.y());
        v[1].Set(tr.x(), tr.y(), z, white, uvTR.x(), uvTR.y());
        v[2].Set(bl.x(), bl.y(), z, white, uvBL.x(), uvBL.y());
        v[3].Set(tr.x(), tr.y(), z, white, uvTR.x(), uvTR.y());
        v[4].Set(br.x(), br.y(), z, white, uvBR.x(), uvBR.y());
        v[5].Set(bl.x(), bl.y(), z, white, uvBL.x(), uvBL.y());
    }

    // The curl strip.
    const float w = std::min((1024.0f - pageX_) / 2.0f, 250.0f);
    // The strip is min((1024 - pageX_) / 2, 250) wide, with a quarter of it left of the edge and
    // half to the right. With pageX_ 824 the width is 100, so the strip runs from 799 to 874.
    const float xl = pageX_ - w / 4.0f, xr = pageX_ + w / 2.0f;
    // Clip-space y is used directly, lowered by half a pixel as ToClip lowers it.
    const float top = 1.0f - 1.0f / 768.0f, bottom = -1.0f - 1.0f / 768.0f;
    auto corner = [&](float x, float y) {
        // Uses the same x mapping as ToClip; y is already in clip space, and only x and y of the
        // result are used.
        float4 p(2.0f * x / 1024.0f - 1.0f - 1.0f / 1024.0f, y, 0.0f, 1.0f);
        p = matrix44::Transform(p, transform);
        return p;
    };
    const float4 TL = corner(xl, top), BL = corner(xl, bottom), BR = corner(xr, bottom), TR = corner(xr, top);
    auto strip = [&](UIVertex* out, const float4 colours[4], const float2 uv[4]) {
        // Corners TL, BL, BR, TR; triangles TL, TR, BL and TR, BR, BL.
        const float4* p[4] = {&TL, &BL, &BR, &TR};
        static const int32_t order[6] = {0, 3, 1, 3, 2, 1};
        for (int32_t k = 0; k < 6; k++) {
            const int32_t c = order[k];
            out[k].Set(p[c]->x(), p[c]->y(), z, colours[c], uv[c].x(), uv[c].y());
        }
    };
    {
        const float4 colours[4] = {black, black, white, white};
        // The coordinates run from xr at the strip's left to xl at its right, so the strip shows
        // the capture mirrored, dark on its left side, as the back of the turning page.
        const float2 uv[4] = {float2(xr / 1024.0f, 0), float2(xr / 1024.0f, 1), float2(xl / 1024.0f, 1),
                              float2(xl / 1024.0f, 0)};
        stream.BreakBatch();
        strip(stream.Reserve(6, texture_, quadShader), colours, uv);
    }
    {
        const float4 shadowDark(0, 0, 0, 0.5f), shadowLight(1, 1, 1, 0.5f);
        const float4 colours[4] = {shadowDark, shadowDark, shadowLight, shadowLight};
        // Samples a band scaled to 0.6 of the strip's position and widened by the letterbox
        // fractions, at half alpha.
        const float2 uv[4] = {float2(0.6f * xr / 1024.0f + offsetU_, offsetV_),
                              float2(0.6f * xr / 1024.0f + offsetU_, 1.0f - offsetV_),
                              float2(0.6f * xl / 1024.0f - offsetU_, 1.0f - offsetV_),
                              float2(0.6f * xl / 1024.0f - offsetU_, offsetV_)};
        stream.BreakBatch();
        strip(stream.Reserve(6, texture_, particleShader), colours, uv);
    }
    // Six vertices for each of the three quads.
    return 18;
}
