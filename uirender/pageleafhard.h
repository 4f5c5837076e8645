// The hard page fold: the screen captured at Open is folded along a straight line whose
// folded corner follows the mouse cursor. It never ends by itself.
#pragma once

#include "uirender/pageleafeffectbase.h"

class PageLeafHard : public PageLeafEffectBase {
    VANTRIS_DECLARE_CLASS(PageLeafHard)

public:
    PageLeafHard();
    void Open() override;
    void Close() override { ReleaseScreen(); }
    bool Update(double elapsed) override;
    int32_t Render(UIVertexStream& stream, float z, const matrix44& transform) override;
    /// The cursor position Render folds to (tests set it; Render reads the display's).
    void SetCorner(const float2& corner) { corner_ = corner; }

private:
    void WriteRect(UIVertex* out, float x, float y, float w, float h, float tw, float th, float z,
                   const matrix44& transform) const;

    float2 corner_;
    float2 origin_;
    // The linear path from (0, 0) to (2000, 600) over 2 s that Update moves the corner along.
    float pathTime_;
    float elapsed_;
};

VANTRIS_REGISTER_CLASS(PageLeafHard);
