// Q2DGraphicsFeature::Q2DGraphicsProperty: gives a game entity its picture. On activation
// it creates one scene entity whose model is named by the entity's Q2DGraphics, places it
// with the entity's Transform on "worldstage" and applies Q2DVisible and BaseOpacity. It
// answers the graphics messages: visibility (with the container rule and an optional
// 0.3 s fade), colour, render priority, moves, and the timed animations (rotation, blend,
// wobble, straight and curved moves, scale and stop requests), which it steps once per
// frame with the game time and ends with AnimationFinished under the sender's id.
//
// It answers the scripts' waiting actions (Q2D::AnimationStatus) and lets the texture
// scroll and wipe actions rewrite its model (Q2D::ModelAccess).
//
// The script's "Actions::SetVisible", "Actions::SetHidden" and "Actions::ShowMessage"
// are accepted by registered name; AnimationFinished also goes to the mini-games manager
// ("MiniGamesManagerBase") when one is attached.
#pragma once

#include <cstring>

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/keepduringpass.h"
#include "foundation/util/keyvaluepair.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "db/attr/attributes.h"
#include "db/valuetable.h"
#include "game/attrcolumn.h"
#include "game/property.h"
#include "scene2d/animationstatus.h"
#include "scene2d/modelaccess.h"
#include "scene2d/q2dentity.h"

namespace Q2DGraphicsFeature {

class Rotate;
class Move;
class SetPosition;
class StopAnimation;

class Q2DGraphicsProperty : public Game::Property, public Q2D::AnimationStatus, public Q2D::ModelAccess {
    VANTRIS_DECLARE_CLASS(Q2DGraphicsProperty)

    Q2DGraphicsProperty();
    ~Q2DGraphicsProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Writes the end state of running blends and moves into the attributes.
    void OnSave() override;
    /// Steps every running animation and the visibility fade.
    void OnBeginFrame() override;
    void OnRenderDebug() override;

    /// The entity's Q2DGraphics.
    virtual String GetGraphicsName() const;
    /// Creates the scene entity and attaches it to "worldstage".
    virtual void CreateEntity();
    /// SetTransform on every scene entity (the entity's Transform is not changed).
    virtual void ApplyTransform(const matrix44& transform, bool unused = false);

    /// Scene entity 0, or null.
    RefPtr<Q2D::Q2DEntity> GetQ2DEntity() const;
    /// True when no running animation has this id.
    bool IsAnimationFinished(const Guid& id) const override;
    /// Scene entity 0's model; false (or nothing done) without one.
    bool GetUVs(float2 uvs[4]) const override;
    bool GetCorners(float4 corners[4]) const override;
    void SetUVs(const float2 uvs[4]) override;
    void SetCorners(const float4 corners[4]) override;
    /// Shows or hides every scene entity and stores Q2DVisible (disabled hotspots stay hidden).
    /// Inline: a game shows and hides its pieces again and again.
    void ShowAll(bool visible) {
        Game::Entity* entity = GetEntity().Get();
        // A disabled hotspot is never shown; hiding always works.
        if (visible && IsHotSpot(entity->GetCategory()) && !IsEnabled(entity)) return;
        // Nearly every entity has one picture: no loop for it.
        if (sceneEntities_.Size() == 1) {
            sceneEntities_[0]->SetVisible(visible);
        } else {
            ShowPictures(visible);
        }
        visibleColumn_.SetBoolIfPresent(entity, visible);
    }
    float GetCurrentAngle() const { return currentAngle_; }
    int32_t GetNumAnimations() const { return animations_.Size(); }

private:
    using Entry = KeyValuePair<Guid, RefPtr<Messaging::Message>>;
    /// The messages other than show and hide (kept out of their path).
    [[gnu::noinline]] void HandleOtherMessage(const RefPtr<Messaging::Message>& msg);
    /// SetVisible on every scene entity.
    [[gnu::noinline]] void ShowPictures(bool visible);
    /// Whether the category is the hotspots' ("HotSpot"); the length first, so another
    /// category costs no text compare.
    static bool IsHotSpot(const String& category) {
        static constexpr char hotSpot[] = "HotSpot";
        return category.Length() == int32_t(sizeof hotSpot - 1) &&
               std::memcmp(category.AsCharPtr(), hotSpot, sizeof hotSpot - 1) == 0;
    }
    /// Whether the entity's Q2DEnabled is set (false without one).
    [[gnu::noinline]] bool IsEnabled(Game::Entity* entity);

    void SetVisibleFaded(bool visible, bool fade);
    void HandleVisibility(bool visible, bool faded);
    void ApplyBaseOpacity();
    void ApplyRenderPriority(float priority);
    void MoveBy(float dx, float dy);
    void AddAnimation(const RefPtr<Messaging::Message>& msg, const Guid& id);
    int32_t FindAnimation(const Messaging::Message* msg) const;
    /// Removes the entry and sends AnimationFinished with its id.
    void FinishAt(int32_t index);
    /// Removes the entry; while a step runs its message is kept until the step ends.
    void DropAt(int32_t index);

    /// dt of this frame: 0 while paused; above 0.1 it becomes 0.01 unless `unlimited`.
    static float FrameTime(bool unlimited);
    bool StepRotation(Rotate* rotate, float dt);
    /// The frame's step of the animation table when it is not one rotation alone.
    void StepAnimations();
    bool StepBlend(Blend* blend, float dt);
    bool StepWobble(Move* move, float dt);
    bool StepPosition(SetPosition* position, float dt);
    void StepStop(StopAnimation* stop);
    float CurrentAlpha() const;
    /// One step of a table entry by its kind; false when it has ended (a stop request
    /// always ends after its step).
    bool StepEntry(Messaging::Message* msg);
    void StepVisibilityFade();
    /// The entity's Transform, identity without one; read straight from its table row.
    matrix44 EntityTransform();
    /// The 16 cells of the entity's Transform in its table row (row-major), or null
    /// without one. Valid until the table changes.
    const float* EntityTransformCells();
    /// The extent of scene entity 0's bounding box; zero without a scene entity or model.
    float4 ExtentOfEntity0() const;
    /// The Transform column of the table, -1 without one (looked up again only when the
    /// entity's table changes: columns are only ever appended).
    int32_t TransformColumn(const Db::ValueTable* table);
    /// The sum of the counts that move when the kept cells of a turn may no longer hold:
    /// the picture's whole-matrix sets, the table's row changes and the Transform column's
    /// writes.
    uint64_t TurnStamp(const Db::ValueTable* table, const Q2D::Q2DEntity* scene) const;
    /// Writes the whole Transform to the picture (its angle-free cells are kept by the
    /// steps of the turn) and notes what the cells came from.
    void PrepareTurn(Q2D::Q2DEntity* scene, float px, float py);
    /// The turned Transform handed to every scene entity (more than one picture).
    void TurnAll(float c, float s, float px, float py);
    /// The cells of the entity's Transform in its row, identity without the column.
    const float* TransformCellsOrIdentity(const Db::ValueTable* table, int32_t column) const;
    /// Keeps soleRotation_ in step with the animation table; called after every change.
    void NoteAnimationsChanged();

    Array<RefPtr<Q2D::Q2DEntity>> sceneEntities_;
    // Every show and hide writes the visible flag (a shown hotspot reads the enabled one).
    Game::AttrColumn visibleColumn_{Attr::Q2DVisible};
    Game::AttrColumn enabledColumn_{Attr::Q2DEnabled};
    RefPtr<Blend> visibilityFade_;
    Array<Entry> animations_;  // sorted by id; equal ids keep their arrival order
    Array<RefPtr<Messaging::Message>> passScratch_;  // the frame pass's copy of the table
    // The one-animation step walks a plain pointer; entries dropped while it runs are
    // kept until it ends.
    KeepDuringPass<Messaging::Message> stepPass_;
    bool fadingIn_;
    bool fadingOut_;
    float currentAngle_;
    float4 storedPivot_;
    bool pivotSet_;
    const Db::ValueTable* transformTable_ = nullptr;  // where transformColumn_ was looked up
    int32_t transformColumn_ = -1;
    // The only running animation when it is a rotation (held by animations_): the frame
    // steps it directly, with no look-up of its kind.
    Rotate* soleRotation_ = nullptr;
    // What the running turn's picture cells were built from: the Transform's x and y
    // columns of its upper three rows and its translation with the pivot, laid out as the
    // step's lanes (PrepareTurn), the entity's table, row and Transform column, the pivot,
    // and the stamp of the counts (TurnStamp).
    // A stamp no sum of counts reaches: nothing built for the picture of sceneEntities_.
    static constexpr uint64_t NoTurn = ~uint64_t(0);
    static constexpr int32_t TurnLanes = 24;
    float turnLanes_[TurnLanes] = {};
    const Db::ValueTable* turnTable_ = nullptr;
    int32_t turnRow_ = -1;
    int32_t turnColumn_ = -1;  // -1: no Transform, turned from identity
    uint64_t turnPivot_ = 0;  // PivotBits
    uint64_t turnStamp_ = NoTurn;
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::Q2DGraphicsProperty);
