/*
 * Draws a coloured quad by sending a record to the scene renderer only while the dirty flag is
 * set. Removal deletes the record and marks the quad dirty again, so the first render after the
 * next attach sends it anew.
 */
#include "scene2d/q2dquad.h"

#include "scene2d/scenerenderer.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DQuad, "WDQU", Q2D::Q2DEntity)

namespace Q2D {

Q2DQuad::Q2DQuad()
    : position(0.0f, 0.0f, 0.0f, 1.0f),
      size(0.0f, 0.0f, 0.0f, 1.0f),
      colour(1.0f, 1.0f, 1.0f, 1.0f),
      layer(0),
      recordId(SceneRenderer::Get()->AcquireElementId()),
      dirty(false) {}

Q2DQuad::~Q2DQuad() = default;

void Q2DQuad::SetVisible(bool visible) {
    Q2DEntity::SetVisible(visible);
    dirty = true;
}

void Q2DQuad::Render() {
    if (!dirty) return;
    const float x = position.x(), y = position.y(), z = position.z();
    const float w = size.x(), h = size.y();
    // The corners go in the order (x,y), (x+w,y), (x+w,y+h), (x,y+h), each mapped by the model's
    // clip conversions; z passes through unchanged.
    const float4 corners[4] = {
        float4(Q2DModel::ClipX(x), Q2DModel::ClipY(y), z, 1.0f),
        float4(Q2DModel::ClipX(x + w), Q2DModel::ClipY(y), z, 1.0f),
        float4(Q2DModel::ClipX(x + w), Q2DModel::ClipY(y + h), z, 1.0f),
        float4(Q2DModel::ClipX(x), Q2DModel::ClipY(y + h), z, 1.0f),
    };
    SceneRenderer::Get()->AddQuadRecord(recordId, layer, corners, colour, 0.0f);
    dirty = false;
}

void Q2DQuad::OnRemoveFromStage() {
    Q2DEntity::OnRemoveFromStage();
    SceneRenderer::Get()->RemoveElement(recordId);
    dirty = true;
}

}  // namespace Q2D
