/*
 * Draws an untextured quad in the element's colour, sending a coloured-quad record only on frames
 * when the element is dirty.
 */
#include "coreui/elements/equad.h"

#include "coreui/render/uirenderer.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(EQuad, "EQUI", Element)

EQuad::EQuad() = default;

EQuad::~EQuad() = default;

void EQuad::Render() {
    if (dirty) {
        const int32_t order = RecordDrawOrder(1);
        // Vertices are recomputed only when the layout changed; a change of colour alone reuses
        // them.
        if (layoutDirty_) ComputeVertices();
        UIRenderer::Instance()->AddQuad(GetRenderId(), order, vertices_, GetColor(), angle_);
        dirty = false;
        layoutDirty_ = false;
    }
    SetHovered(false);
}

}  // namespace CoreUI
