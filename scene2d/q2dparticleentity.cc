#include "scene2d/q2dparticleentity.h"

#include "foundation/math/scalar.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DParticleEntity, "WDPE", Q2D::Q2DEntity)

namespace Q2D {

Q2DParticleEntity::Q2DParticleEntity()
    : repeat(true),
      positionMode(false),
      dirty(false),
      values{0, 0, 0, 0, 0, 0},
      recordId_(SceneRenderer::Get()->AcquireElementId()),
      started_(false),
      querySent_(false),
      finished_(false),
      restart_(false),
      recordFiled_(false),
      finishQuery_(CoreUI::ParticleFinished::Create()) {
    finishQuery_->id = recordId_;
}

Q2DParticleEntity::~Q2DParticleEntity() {
    if (IsAttached()) OnRemoveFromStage();
}

void Q2DParticleEntity::SetEffectName(const String& name) {
    // "<name>/<name>" built in place: one buffer, no temporaries.
    const int32_t length = name.Length();
    effectName_.Set(name.AsCharPtr(), length);
    effectName_.Reserve(2 * length + 1);
    effectName_.AppendRange("/", 1);
    effectName_.AppendRange(name.AsCharPtr(), length);
    dirty = true;
}

void Q2DParticleEntity::Restart() {
    // The record sent before is held under the id: the renderer starts its effect anew. Off
    // the stage the record was removed, and the next one is a new record anyway.
    restart_ = started_ && IsAttached();
    started_ = false;
    finished_ = false;
    // A query sent for the earlier play is answered with it; a play-once effect's new play
    // gets its own (a repeating one never asks).
    if (querySent_ || (!finishQuery_.IsValid() && !repeat)) {
        finishQuery_ = CoreUI::ParticleFinished::Create();
        finishQuery_->id = recordId_;
    }
    querySent_ = false;
    dirty = true;
}

void Q2DParticleEntity::Render() {
    if (finished_ || !dirty) return;
    const float4 p = transform_.get_position();
    const float4 position(p.x() / 1024.0f, p.y() / 768.0f, 0.0f, 1.0f);
    SceneRenderer::Get()->AddParticleRecord(recordId_, ClampToInt(p.z()), position, float4(1, 1, 1, 1), effectName_,
                                            repeat, positionMode, values, restart_);
    started_ = true;
    restart_ = false;
    recordFiled_ = true;
    dirty = false;
}

void Q2DParticleEntity::Update() {
    if (transformDirty_) {
        dirty = true;
        transformDirty_ = false;
    }
    if (!finishQuery_.IsValid() || !started_ || finished_ || repeat) return;
    if (!querySent_) {
        SceneRenderer::Get()->PostFinishQuery(finishQuery_.Cast<Messaging::Message>());
        querySent_ = true;
    } else if (finishQuery_->Handled() && finishQuery_->finished) {
        finished_ = true;
        // Leaves the screen; the stage keeps it in its list, where its passes do nothing.
        OnRemoveFromStage();
    }
}

void Q2DParticleEntity::OnRemoveFromStage() {
    Q2DEntity::OnRemoveFromStage();
    finishQuery_ = nullptr;
    // Only a record that was filed has anything to remove; the id is this entity's alone.
    if (recordFiled_) {
        SceneRenderer::Get()->RemoveElement(recordId_);
        recordFiled_ = false;
    }
}

}  // namespace Q2D
