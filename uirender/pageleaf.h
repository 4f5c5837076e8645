// The soft page turn: the screen captured at Open turns away from right to left like a
// page, showing what the renderer draws beneath it; it ends by itself after about 2.4 s.
#pragma once

#include "uirender/pageleafeffectbase.h"

class PageLeaf : public PageLeafEffectBase {
    VANTRIS_DECLARE_CLASS(PageLeaf)

public:
    PageLeaf();
    void Open() override;
    void Close() override { ReleaseScreen(); }
    void OnLostDevice() override { Close(); }
    bool Update(double elapsed) override;
    int32_t Render(UIVertexStream& stream, float z, const matrix44& transform) override;
    float GetPageX() const { return pageX_; }

private:
    float pageX_;
    float offsetU_, offsetV_;
    float letterboxX_, letterboxY_;
    float screenW_, screenH_;
    float elapsed_;
};

VANTRIS_REGISTER_CLASS(PageLeaf);
