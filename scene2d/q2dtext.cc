/*
 * Draws text by sending its record and measuring its extent again whenever dirty; it starts dirty,
 * so the first render sends it. Attaching asks an open font server to preload the font. Removal
 * deletes the record and marks the text dirty for the next attach.
 */
#include "scene2d/q2dtext.h"

#include "scene2d/scenerenderer.h"
#include "uirender/fontserver.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DText, "WDTE", Q2D::Q2DEntity)

namespace Q2D {

Q2DText::Q2DText()
    : position(0, 0, 0, 1),
      size(0, 0, 0, 1),
      colour(1, 1, 1, 1),
      layer(0),
      recordId(SceneRenderer::Get()->AcquireElementId()),
      format(0),
      rotation(0.0f),
      dirty(true),
      measuredExtent(0, 0, 0, 0) {}

Q2DText::~Q2DText() = default;

void Q2DText::Render() {
    if (!dirty) return;
    SceneRenderer* renderer = SceneRenderer::Get();
    renderer->AddTextRecord(recordId, layer, position, size, text, colour, fontName, format, rotation);
    // The stored extent changes only when the record is sent again, so it matches the last text
    // sent.
    measuredExtent = renderer->MeasureText(float2(position.x(), position.y()), float2(size.x(), size.y()), format,
                                           fontName, text);
    dirty = false;
}

void Q2DText::OnAttachToStage(const RefPtr<Q2DStage>& stage) {
    Q2DEntity::OnAttachToStage(stage);
    using QuarvelText::FontServer;
    if (!fontName.IsEmpty() && FontServer::HasInstance() && FontServer::Instance()->IsOpen())
        FontServer::Instance()->PreloadFont(fontName);
}

void Q2DText::OnRemoveFromStage() {
    Q2DEntity::OnRemoveFromStage();
    SceneRenderer::Get()->RemoveElement(recordId);
    dirty = true;
}

}  // namespace Q2D
