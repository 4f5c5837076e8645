/*
 * Draws a video on a box of width by height placed by the entity's transform, sending a record
 * whenever the dirty flag or the transform flag is set. For non-looping videos it then polls a
 * finish query posted to the renderer and sets finished once the query reports the end. Attaching
 * keeps the stage and registers with the server without calling the base attach.
 */
#include "scene2d/q2dvideoentity.h"

#include "foundation/math/scalar.h"
#include "scene2d/q2dserver.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DVideoEntity, "WDVE", Q2D::Q2DEntity)

namespace Q2D {

Q2DVideoEntity::Q2DVideoEntity()
    : finished(false),
      dirty(false),
      paused(false),
      looping(true),
      width(0.0f),
      height(0.0f),
      querySent_(false),
      finishQuery_(CoreUI::VideoFinished::Create()),
      colour_(1, 1, 1, 1),
      recordId_(SceneRenderer::Get()->AcquireElementId()) {
    finishQuery_->id = recordId_;
    transformDirty_ = false;  // the first record waits for a transform or a visibility
}

Q2DVideoEntity::~Q2DVideoEntity() = default;

void Q2DVideoEntity::SetVisible(bool visible) {
    Q2DEntity::SetVisible(visible);
    dirty = true;
}

void Q2DVideoEntity::SetColour(const float4& colour) {
    colour_ = colour;
    dirty = true;
}

void Q2DVideoEntity::OnAttachToStage(const RefPtr<Q2DStage>& stage) {
    stage_ = stage.Get();
    if (Q2DServer::HasInstance()) Q2DServer::Instance()->RegisterEntity(this);
}

void Q2DVideoEntity::OnRemoveFromStage() {
    Q2DEntity::OnRemoveFromStage();
    SceneRenderer::Get()->RemoveElement(recordId_);
}

void Q2DVideoEntity::Render() {
    SceneRenderer* renderer = SceneRenderer::Get();
    // A moved transform (set whole or written in place) marks the base's flag.
    if (dirty || transformDirty_) {
        const float z = transform_.get_position().z();
        const float4 box[4] = {float4(0, 0, z, 1), float4(0, height, z, 1), float4(width, height, z, 1),
                               float4(width, 0, z, 1)};
        float4 corners[4];
        // Each box corner, such as (width, height, z, 1), goes through the transform, so its
        // rotation and scale shape the quad.
        for (int32_t i = 0; i < 4; i++) corners[i] = matrix44::Transform(box[i], transform_);
        renderer->AddVideoRecord(recordId_, ClampToInt(z), corners, modelName_, videoName, visible_, colour_, paused,
                                 looping);
        dirty = false;
        transformDirty_ = false;
    }
    if (!looping) {
        if (!querySent_) {
            // The id is set again before posting, so the query names the record the renderer
            // holds.
            finishQuery_->id = recordId_;
            renderer->PostFinishQuery(finishQuery_.Cast<Messaging::Message>());
            querySent_ = true;
        } else if (finishQuery_->Handled() && finishQuery_->finished) {
            finished = true;
        }
    }
}

}  // namespace Q2D
