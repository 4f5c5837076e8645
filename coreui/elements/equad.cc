#include "coreui/elements/equad.h"

#include "coreui/render/uirenderer.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(EQuad, "EQUI", Element)

EQuad::EQuad() = default;

EQuad::~EQuad() = default;

void EQuad::Render() {
    if (dirty) {
        const int32_t order = drawOrder != -1 ? drawOrder : ComputeDrawOrder() + 1;
        if (layoutDirty) ComputeVertices();
        point corners[4];
        for (int i = 0; i < 4; i++) corners[i] = point(vertices[i]);
        UIRenderer::Instance()->AddQuad(GetRenderId(), order, corners, GetColor(), angle);
        dirty = false;
        layoutDirty = false;
    }
    SetHovered(false);
}

}  // namespace CoreUI
