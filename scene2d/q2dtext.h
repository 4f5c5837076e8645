// Q2D::Q2DText: a text in a bitmap font on the stage, drawn in a box from its own fields
// (not from the transform). When dirty it sends its record and measures the text again.
// Put on a stage, it has the font server load its font, so a level's texts have their
// fonts' pages read while the level loads.
#pragma once

#include "scene2d/q2dentity.h"

namespace Q2D {

class Q2DText : public Q2DEntity {
    VANTRIS_DECLARE_CLASS(Q2DText)

    Q2DText();
    ~Q2DText() override;

    void Render() override;
    void OnAttachToStage(const RefPtr<Q2DStage>& stage) override;
    void OnRemoveFromStage() override;

    float4 position;  // x, y, 0, 1
    float4 size;      // w, h, 0, 1
    float4 colour;
    int32_t layer;
    int32_t recordId;
    String text;
    String fontName;
    int32_t format;
    float rotation;
    bool dirty;
    float4 measuredExtent;  // the last measurement
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DText);
