// Q2D::Q2DQuad: a plain coloured quad drawn from its own position and size (the developer
// overlay's frames). Owners write the fields and set dirty; it draws while on a stage,
// whatever its visible flag.
#pragma once

#include "scene2d/q2dentity.h"

namespace Q2D {

class Q2DQuad : public Q2DEntity {
    VANTRIS_DECLARE_CLASS(Q2DQuad)

    Q2DQuad();
    ~Q2DQuad() override;

    void SetVisible(bool visible) override;
    /// When dirty: sends the quad's record.
    void Render() override;
    /// Takes the record away; attaching again sends it again.
    void OnRemoveFromStage() override;

    float4 position;  // x, y, z, 1 in virtual-screen pixels
    float4 size;      // w, h, 0, 1
    float4 colour;
    int32_t layer;
    int32_t recordId;
    bool dirty;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DQuad);
