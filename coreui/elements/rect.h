// Rect: a rectangular frame drawn as four EQuad edges around the element's rectangle, in
// the element's colour. The edges are not children: only the Rect places, draws and hides
// them. Nothing is drawn until the frame is switched on.
#pragma once

#include "coreui/element.h"
#include "coreui/elements/equad.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace CoreUI {

class Rect : public Element {
    VANTRIS_DECLARE_CLASS(Rect)

public:
    Rect();
    ~Rect() override;

    /// Places and draws the four edges every frame while the frame is shown.
    void Render() override;
    /// Registered, visible up the parent chain and the point inside the rectangle (the
    /// ignore-input flag is not consulted).
    bool HitTest(const float2& point) override;
    int32_t HitBounds(FloatRect& bounds) const override;
    /// Hides the four edges.
    void HideRender() override;

    void SetFrameShown(bool shown);
    bool IsFrameShown() const { return frameShown_; }
    void SetThickness(float pixels) { thickness_ = pixels; }
    float GetThickness() const { return thickness_; }
    /// The edge under "left", "right", "top" or "bottom"; null for another name.
    RefPtr<EQuad> GetPiece(const String& name) const;

private:
    SortedMap<String, RefPtr<EQuad>> pieces_;
    bool frameShown_;
    float thickness_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Rect);
