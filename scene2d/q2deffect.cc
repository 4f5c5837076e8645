/*
 * Drives a full-screen effect through the scene renderer. The constructor takes an element id from
 * the renderer and tags a finish query with it. Render files an effect record under that id
 * whenever dirty is set. Update posts the query once; when the renderer reports the effect
 * finished, it removes the element and marks the effect finished.
 */
#include "scene2d/q2deffect.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DEffect, "WEF_", Q2D::Q2DEntity)

namespace Q2D {

Q2DEffect::Q2DEffect()
    : layer(0),
      dirty(false),
      finishQuery_(CoreUI::EffectFinished::Create()),
      querySent_(false),
      recordId_(SceneRenderer::Get()->AcquireElementId()),
      finished_(false) {
    finishQuery_->id = recordId_;
}

Q2DEffect::~Q2DEffect() {
    // An effect destroyed while still attached also removes its renderer element.
    if (IsAttached()) OnRemoveFromStage();
}

void Q2DEffect::Render() {
    if (!dirty) return;
    // The renderer covers the screen itself.
    const float4 corners[4] = {float4(0, 0, 0, 1), float4(0, 0, 0, 1), float4(0, 0, 0, 1), float4(0, 0, 0, 1)};
    SceneRenderer::Get()->AddEffectRecord(recordId_, layer, corners, effectClassName);
    dirty = false;
}

void Q2DEffect::Update() {
    if (!finishQuery_.IsValid()) return;
    // The query is posted only once; later frames just poll its answer.
    if (!querySent_) {
        SceneRenderer::Get()->PostFinishQuery(finishQuery_.Cast<Messaging::Message>());
        querySent_ = true;
    } else if (finishQuery_->Handled() && finishQuery_->finished) {
        OnRemoveFromStage();
        // Dropping the query makes every later Update return immediately.
        finishQuery_ = nullptr;
        finished_ = true;
    }
}

void Q2DEffect::OnRemoveFromStage() {
    Q2DEntity::OnRemoveFromStage();
    SceneRenderer::Get()->RemoveElement(recordId_);
}

}  // namespace Q2D
