/*
 * Implements the base scene entity's lifetime around its model. Attaching to a stage loads the
 * model named by modelName_ synchronously and registers the entity with the scene server; removal
 * unloads the model, unregisters the entity and drops the model. The setters for transform,
 * texture transform, corners and UVs only store values and set dirty flags. Render passes both
 * transforms and the flags to the model's record, then clears the flags, so each change is sent
 * once.
 */
#include "scene2d/q2dentity.h"

#include "foundation/core/debug.h"
#include "scene2d/q2dmodelloader.h"
#include "scene2d/q2dserver.h"
#include "scene2d/q2dstage.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DEntity, "WDEP", Core::RefCounted)

namespace Q2D {

namespace {
// Each new entity takes the next value, so ids start at 1 and rise.
int32_t lastEntityId = 0;  // main thread only
}  // namespace

Q2DEntity::Q2DEntity()
    : id_(++lastEntityId), visible_(true), transformDirty_(true), textureTransformDirty_(true) {}

Q2DEntity::~Q2DEntity() = default;

void Q2DEntity::SetVisible(bool visible) {
    visible_ = visible;
    if (model_.IsValid()) model_->SetVisible(visible);
}

void Q2DEntity::SetColour(const float4& colour) {
    if (model_.IsValid()) model_->SetColour(colour);
}

void Q2DEntity::Render() {
    // Nothing is sent while the entity is hidden or has no model, and the dirty flags then stay
    // set, so the first visible render sends the changes made in the meantime.
    if (!visible_ || !model_.IsValid()) return;
    model_->UpdateRenderRecord(transform_, textureTransform_, transformDirty_, textureTransformDirty_);
    transformDirty_ = false;
    textureTransformDirty_ = false;
}

void Q2DEntity::Update() {}

void Q2DEntity::OnAttachToStage(const RefPtr<Q2DStage>& stage) {
    stage_ = stage.Get();
    // A model kept from earlier is not loaded again, and an entity without a model name never gets
    // a model.
    if (!modelName_.IsEmpty() && !model_.IsValid()) LoadModel();
    if (Q2DServer::HasInstance()) Q2DServer::Instance()->RegisterEntity(this);
}

void Q2DEntity::LoadModel() {
    model_ = Q2DModel::Create();
    model_->SetResourceId("qmdl:" + modelName_ + ".qmdl");
    model_->SetLoader(Q2DModelLoader::Create());
    model_->SetAsyncEnabled(false);
    // A failed load is reported through Error; the model pointer is kept in either case.
    if (model_->Load() != Q2DModel::Loaded) {
        Error("Q2DEntity: failed to load model '%s'!\n", modelName_.AsCharPtr());
    }
    model_->SetLoader(nullptr);
    // A fresh model has no record yet: the next render must send one even when the
    // transform did not change since the entity was last on a stage.
    transformDirty_ = true;
    textureTransformDirty_ = true;
}

void Q2DEntity::OnRemoveFromStage() {
    stage_ = nullptr;
    // Only models loaded from a name are unloaded here.
    if (!modelName_.IsEmpty() && model_.IsValid()) UnloadModel();
    if (Q2DServer::HasInstance()) Q2DServer::Instance()->UnregisterEntity(this);
    // Dropping the model means the next attach loads a fresh one.
    model_ = nullptr;
}

void Q2DEntity::UnloadModel() {
    model_->SetLoader(nullptr);
    model_->Unload();
}

void Q2DEntity::SetTextureTransform(const matrix44& transform) {
    textureTransform_ = transform;
    textureTransformDirty_ = true;
}

void Q2DEntity::SetCorners(const float4 corners[4]) {
    if (!model_.IsValid()) return;
    // Corners are only stored in the model here; Render sends them because the transform is marked
    // dirty.
    for (int32_t i = 0; i < 4; i++) model_->SetCorner(i, corners[i]);
    transformDirty_ = true;
}

void Q2DEntity::SetUVs(const float2 uvs[4]) {
    if (!model_.IsValid()) return;
    for (int32_t i = 0; i < 4; i++) model_->SetTextureCoord(i, uvs[i]);
    textureTransformDirty_ = true;
}

float4 Q2DEntity::GetColour() const {
    return model_.IsValid() ? model_->GetColour() : float4(0.0f, 0.0f, 0.0f, 0.0f);
}

Q2DModel::BoundingBox Q2DEntity::GetBoundingBox() const {
    if (model_.IsValid()) return model_->GetBoundingBox();
    Q2DModel::BoundingBox empty;
    empty.pmin = float4(0.0f, 0.0f, 0.0f, 1.0f);
    empty.pmax = float4(0.0f, 0.0f, 0.0f, 1.0f);
    return empty;
}

}  // namespace Q2D
