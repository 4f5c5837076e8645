// Q2D::Q2DEntity: the base of everything a stage draws. It holds a transform (row-major,
// translation in the fourth row, its z the depth: drawing layer and pick order), a visible
// flag and, when given a model name, a Q2D::Q2DModel loaded from "qmdl:" + name + ".qmdl"
// when the entity is attached to a stage. Subclasses draw other things (quads, particles,
// text, video, effects). Created by the graphics property and the scene properties.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/string.h"
#include "scene2d/q2dmodel.h"

namespace Q2D {

class Q2DStage;

class Q2DEntity : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Q2DEntity)

    /// Takes the next process-wide id (the first entity gets 1).
    Q2DEntity();
    ~Q2DEntity() override;

    /// Copies the matrix, OnTransformChanged, transform dirty; counts the set. Inline: a
    /// caller holding a class that overrides neither (a particle effect moved on every
    /// click) copies the matrix in place.
    virtual void SetTransform(const matrix44& transform) {
        transform_ = transform;
        transformSets_++;
        OnTransformChanged();
        transformDirty_ = true;
    }
    /// The transform's cells (row-major) for a caller that rewrites a few of them in place
    /// on every frame and keeps the others (a turn); marks the transform dirty. The caller
    /// knows its kept cells were replaced when GetTransformSetCount moved.
    float* TransformCellsInPlace() {
        transformDirty_ = true;
        return transform_.data();
    }
    /// Moves on with every SetTransform.
    uint64_t GetTransformSetCount() const { return transformSets_; }
    /// Stores the flag; the model's record goes when hidden.
    virtual void SetVisible(bool visible);
    /// Passes the colour to the model (nothing without one).
    virtual void SetColour(const float4& colour);
    /// Refreshes the model's record while visible.
    virtual void Render();
    virtual void Update();
    /// Keeps the stage, loads the model (synchronously; fatal when it fails), registers.
    virtual void OnAttachToStage(const RefPtr<Q2DStage>& stage);
    /// Drops the stage, unloads the model, unregisters.
    virtual void OnRemoveFromStage();
    virtual void OnTransformChanged() {}

    int32_t GetId() const { return id_; }
    bool IsAttached() const { return stage_ != nullptr; }
    bool IsVisible() const { return visible_; }
    const matrix44& GetTransform() const { return transform_; }
    void SetModelName(const String& name) { modelName_ = name; }
    const String& GetModelName() const { return modelName_; }
    const RefPtr<Q2DModel>& GetModel() const { return model_; }
    void SetTextureTransform(const matrix44& transform);
    /// The model's four corners (x, y, z; w = 1) and texture coordinates, in the model's
    /// order; the next render sends them. Nothing happens without a model.
    void SetCorners(const float4 corners[4]);
    void SetUVs(const float2 uvs[4]);
    /// The model's colour, (0, 0, 0, 0) without a model.
    float4 GetColour() const;
    /// The model's box; without a model both corners are (0, 0, 0).
    Q2DModel::BoundingBox GetBoundingBox() const;

protected:
    int32_t id_;
    matrix44 transform_;
    matrix44 textureTransform_;
    // The stage the entity is on, not counted: the stage holds the entity while it is on
    // it, and the pointer only tells that it is (never followed).
    Q2DStage* stage_ = nullptr;
    bool visible_;
    String modelName_;
    RefPtr<Q2DModel> model_;
    bool transformDirty_;
    bool textureTransformDirty_;
    uint64_t transformSets_ = 0;

private:
    friend class Q2DServer;
    // Where the scene server's registry last put the entity (-1: not registered), so that
    // a level of thousands unregisters each without a search.
    mutable int32_t registryIndex_ = -1;

    // Out of line: an entity without a model, or one that keeps it, attaches and leaves
    // without the model path's frame and temporaries (effects come and go every click).
    [[gnu::noinline]] void LoadModel();
    [[gnu::noinline]] void UnloadModel();
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DEntity);
