#include "scene2d/q2dgraphicsproperty.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "db/attr/attributes.h"
#include "foundation/math/scalar.h"
#include "game/categorymanager.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/move.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/scale.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setrenderpriority.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dgraphicsfeature/stopanimation.h"
#include "scene2d/partnerlookup.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dserver.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeature::Q2DGraphicsProperty, "WFXP", Game::Property)

namespace Q2DGraphicsFeature {

namespace {

constexpr float FadeTime = 0.3f;
constexpr float LongFrame = 0.1f;
constexpr float LongFrameStep = 0.01f;
// The rotation and straight-move steps use 3.14; the wobble and the curve use full pi.
constexpr double RoughPi = 3.14;
// The rotation's step in float: one multiply on the way to its sine and cosine.
constexpr float RoughRadiansPerDegree = float(RoughPi / 180.0);

// Four floats worked on at once (one SSE register on x86-64); kept cells are loaded from
// plain float arrays, so they need no particular alignment.
using Lanes = float __attribute__((vector_size(16)));

/// The pivot's two floats as one word: compared bit for bit, since the kept lanes hold it
/// and -0 must not pass for +0.
inline uint64_t PivotBits(float px, float py) {
    const float pivot[2] = {px, py};
    return std::bit_cast<uint64_t>(pivot);
}

inline Lanes LoadLanes(const float* cells) {
    Lanes lanes;
    std::memcpy(&lanes, cells, sizeof lanes);
    return lanes;
}

// Rows (cos r, sin r, 0, 0), (-sin r, cos r, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
matrix44 RotationZ(float c, float s) {
    return matrix44(float4(c, s, 0, 0), float4(-s, c, 0, 0), float4(0, 0, 1, 0), float4(0, 0, 0, 1));
}

Q2D::Q2DStage* WorldStage() {
    if (Q2DGraphicsFeatureUnit::HasInstance() && Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().IsValid()) {
        return Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().Get();
    }
    if (Q2D::Q2DServer::HasInstance()) return Q2D::Q2DServer::Instance()->GetStage("worldstage").Get();
    return nullptr;
}

int32_t OpacityByte(float percent) {
    const int32_t v = ClampToInt(percent * 255.0f / 100.0f);
    return std::clamp(v, 0, 255);
}

// The script's show and hide ids, found by name when a property registers (the scene
// library does not link the script library); a null id matches no message. Plain values,
// not function-local statics, whose guard would be tested on every message.
Messaging::MessageId setVisibleId = nullptr;
Messaging::MessageId setHiddenId = nullptr;
Messaging::MessageId showMessageId = nullptr;

void FindScriptIds() {
    setVisibleId = Q2D::MessageIdByName("Actions::SetVisible");
    setHiddenId = Q2D::MessageIdByName("Actions::SetHidden");
    showMessageId = Q2D::MessageIdByName("Actions::ShowMessage");
}

}  // namespace

Q2DGraphicsProperty::Q2DGraphicsProperty()
    : fadingIn_(false), fadingOut_(false), currentAngle_(0.0f), storedPivot_(0, 0, 0, 1), pivotSet_(false) {}

Q2DGraphicsProperty::~Q2DGraphicsProperty() = default;

void Q2DGraphicsProperty::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    if (CategoryManager::HasInstance()) CategoryManager::Instance()->AddAttr(Attr::Q2DGraphics);
}

void Q2DGraphicsProperty::RegisterAcceptedMessages() {
    RegisterMessage(BaseGameFeature::UpdateTransform::Id);
    RegisterMessage(SetVisibilityMsg::Id);
    FindScriptIds();
    for (Messaging::MessageId id : {setVisibleId, setHiddenId, showMessageId}) {
        if (id != nullptr) RegisterMessage(*id);
    }
    RegisterMessage(SetRenderPriority::Id);
    RegisterMessage(Rotate::Id);
    RegisterMessage(Blend::Id);
    RegisterMessage(Move::Id);
    RegisterMessage(SetPosition::Id);
    RegisterMessage(SetColour::Id);
    RegisterMessage(PrideMoveXY::Id);
    RegisterMessage(Scale::Id);
    RegisterMessage(StopAnimation::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DGraphicsProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

void Q2DGraphicsProperty::OnActivate() {
    Game::Property::OnActivate();
    CreateEntity();
    ApplyBaseOpacity();
}

void Q2DGraphicsProperty::OnDeactivate() {
    if (visibilityFade_.IsValid()) {
        visibilityFade_ = nullptr;
        if (!sceneEntities_.IsEmpty()) sceneEntities_[0]->SetColour(float4(1, 1, 1, 1));
        if (fadingOut_) ShowAll(false);
        fadingIn_ = fadingOut_ = false;
    }
    Q2D::Q2DStage* stage = WorldStage();
    for (int32_t i = 0; i < sceneEntities_.Size(); i++) {
        if (stage != nullptr && sceneEntities_[i]->IsAttached()) stage->RemoveEntity(sceneEntities_[i]);
    }
    sceneEntities_.Clear();
    turnStamp_ = NoTurn;
    for (int32_t i = 0; i < animations_.Size(); i++) stepPass_.Keep(animations_[i].Value());
    animations_.Clear();
    NoteAnimationsChanged();
    Game::Property::OnDeactivate();
}

void Q2DGraphicsProperty::OnRenderDebug() {}

String Q2DGraphicsProperty::GetGraphicsName() const {
    const Game::Entity* entity = GetEntity().Get();
    return entity->HasAttr(Attr::Q2DGraphics) ? entity->GetString(Attr::Q2DGraphics) : String();
}

void Q2DGraphicsProperty::CreateEntity() {
    const String name = GetGraphicsName();
    if (name.IsEmpty()) return;
    Q2D::Q2DStage* stage = WorldStage();
    if (stage == nullptr) {
        Warning("Q2DGraphicsProperty: no stage \"worldstage\" for '%s'!\n", name.AsCharPtr());
        return;
    }
    Game::Entity* entity = GetEntity().Get();
    RefPtr<Q2D::Q2DEntity> scene = Q2D::Q2DEntity::Create();
    scene->SetModelName(name);
    if (entity->HasAttr(Attr::Transform)) scene->SetTransform(entity->GetMatrix44(Attr::Transform));
    stage->AttachEntity(scene);
    sceneEntities_.Append(scene);
    turnStamp_ = NoTurn;  // a new picture: its cells are built afresh
    if (entity->HasAttr(Attr::Q2DVisible)) ShowAll(entity->GetBool(Attr::Q2DVisible));
}

void Q2DGraphicsProperty::ApplyTransform(const matrix44& transform, bool) {
    if (sceneEntities_.Size() == 1) {
        sceneEntities_[0]->SetTransform(transform);  // nearly every picture: no loop
        return;
    }
    for (int32_t i = 0; i < sceneEntities_.Size(); i++) sceneEntities_[i]->SetTransform(transform);
}

RefPtr<Q2D::Q2DEntity> Q2DGraphicsProperty::GetQ2DEntity() const {
    return sceneEntities_.IsEmpty() ? RefPtr<Q2D::Q2DEntity>() : sceneEntities_[0];
}

bool Q2DGraphicsProperty::IsAnimationFinished(const Guid& id) const {
    for (int32_t i = 0; i < animations_.Size(); i++) {
        if (animations_[i].Key() == id) return false;
    }
    return true;
}

bool Q2DGraphicsProperty::GetUVs(float2 uvs[4]) const {
    if (sceneEntities_.IsEmpty() || !sceneEntities_[0]->GetModel().IsValid()) return false;
    const Q2D::Q2DModel* model = sceneEntities_[0]->GetModel().Get();
    for (int32_t i = 0; i < 4; i++) uvs[i] = model->GetTextureCoord(i);
    return true;
}

bool Q2DGraphicsProperty::GetCorners(float4 corners[4]) const {
    if (sceneEntities_.IsEmpty() || !sceneEntities_[0]->GetModel().IsValid()) return false;
    const Q2D::Q2DModel* model = sceneEntities_[0]->GetModel().Get();
    for (int32_t i = 0; i < 4; i++) corners[i] = model->GetCorner(i);
    return true;
}

void Q2DGraphicsProperty::SetUVs(const float2 uvs[4]) {
    if (!sceneEntities_.IsEmpty()) sceneEntities_[0]->SetUVs(uvs);
}

void Q2DGraphicsProperty::SetCorners(const float4 corners[4]) {
    if (!sceneEntities_.IsEmpty()) sceneEntities_[0]->SetCorners(corners);
}

void Q2DGraphicsProperty::ShowPictures(bool visible) {
    for (int32_t i = 0; i < sceneEntities_.Size(); i++) sceneEntities_[i]->SetVisible(visible);
}

bool Q2DGraphicsProperty::IsEnabled(Game::Entity* entity) {
    return enabledColumn_.Has(entity) && enabledColumn_.GetBool(entity);
}

// ---- messages ----

void Q2DGraphicsProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // The script's show and hide come first: games send them to their pieces again and again.
    const Messaging::MessageId id = msg->GetId();
    if (id == setVisibleId && id != nullptr) {
        ShowAll(true);
    } else if (id == setHiddenId && id != nullptr) {
        ShowAll(false);
    } else {
        HandleOtherMessage(msg);
    }
}

void Q2DGraphicsProperty::HandleOtherMessage(const RefPtr<Messaging::Message>& msg) {
    const Messaging::MessageId id = msg->GetId();
    // A property handed a message without having registered (the script's ids still unknown).
    if (setVisibleId == nullptr) {
        FindScriptIds();
        if (id == setVisibleId || id == setHiddenId) {
            ShowAll(id == setVisibleId);
            return;
        }
    }
    if (id == &BaseGameFeature::UpdateTransform::Id) {
        ApplyTransform(static_cast<const BaseGameFeature::UpdateTransform*>(msg.Get())->matrix);
    } else if (id == &PrideMoveXY::Id) {
        const PrideMoveXY* move = static_cast<const PrideMoveXY*>(msg.Get());
        MoveBy(move->dx, move->dy);
    } else if (id == &SetVisibilityMsg::Id) {
        const SetVisibilityMsg* v = static_cast<const SetVisibilityMsg*>(msg.Get());
        HandleVisibility(v->visible, v->faded);
    } else if (id == &Rotate::Id) {
        Rotate* rotate = static_cast<Rotate*>(msg.Get());
        if (!rotate->relative) currentAngle_ = 0.0f;
        if (rotate->usePivot) pivotSet_ = true;
        rotate->startAngle = currentAngle_;
        if (!IsAnimationFinished(rotate->animationId)) {
            // A second request under a running id steps once at once and is not kept.
            if (!StepRotation(rotate, FrameTime(false))) {
                for (int32_t i = 0; i < animations_.Size(); i++) {
                    if (animations_[i].Key() == rotate->animationId) {
                        FinishAt(i);
                        break;
                    }
                }
            }
        } else {
            AddAnimation(msg, rotate->animationId);
        }
    } else if (id == &Blend::Id) {
        AddAnimation(msg, static_cast<const Blend*>(msg.Get())->animationId);
    } else if (id == &Move::Id) {
        AddAnimation(msg, static_cast<const Move*>(msg.Get())->animationId);
    } else if (id == &SetPosition::Id) {
        AddAnimation(msg, static_cast<const SetPosition*>(msg.Get())->animationId);
    } else if (id == &Scale::Id) {
        AddAnimation(msg, static_cast<const Scale*>(msg.Get())->animationId);
    } else if (id == &StopAnimation::Id) {
        AddAnimation(msg, static_cast<const StopAnimation*>(msg.Get())->animationId);
    } else if (id == &SetColour::Id) {
        if (!sceneEntities_.IsEmpty()) sceneEntities_[0]->SetColour(static_cast<const SetColour*>(msg.Get())->colour);
    } else if (id == &SetRenderPriority::Id) {
        ApplyRenderPriority(static_cast<const SetRenderPriority*>(msg.Get())->priority);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void Q2DGraphicsProperty::HandleVisibility(bool visible, bool faded) {
    Game::Entity* entity = GetEntity().Get();
    if (visible && entity->HasAttr(Attr::Container) && entity->GetGuid(Attr::Container).IsValid() &&
        EntityManager::HasInstance()) {
        RefPtr<Game::Entity> container = EntityManager::Instance()->GetEntityByAttr(
            Attr::Attribute(Attr::Guid, entity->GetGuid(Attr::Container)));
        if (container.IsValid()) {
            // Inside a hidden container the item stays hidden; in a shown one it shows at once.
            if (container->HasAttr(Attr::Q2DVisible) && container->GetBool(Attr::Q2DVisible)) ShowAll(true);
            return;
        }
    }
    SetVisibleFaded(visible, faded);
}

void Q2DGraphicsProperty::SetVisibleFaded(bool visible, bool fade) {
    if (!fade || sceneEntities_.IsEmpty()) {
        // Without a scene entity a fade acts on nothing: only the attribute changes.
        ShowAll(visible);
        return;
    }
    const bool shown = sceneEntities_[0]->IsVisible();
    RefPtr<Blend> blend = Blend::Create();
    blend->time = FadeTime;
    blend->elapsed = 0.0f;
    if (visible && !shown) {
        ShowAll(true);
        fadingIn_ = true;
        blend->fromValue = 0.0f;
        blend->toValue = 100.0f;
        visibilityFade_ = blend;
    } else if (!visible && shown) {
        ShowAll(true);  // stays shown while it fades
        fadingOut_ = true;
        blend->fromValue = 100.0f;
        blend->toValue = 0.0f;
        visibilityFade_ = blend;
    }
}

void Q2DGraphicsProperty::ApplyBaseOpacity() {
    Game::Entity* entity = GetEntity().Get();
    float opacity = 1.0f;
    if (entity->HasAttr(Attr::BaseOpacity)) opacity = float(entity->GetInt(Attr::BaseOpacity)) / 255.0f;
    if (opacity < 1.0f && !sceneEntities_.IsEmpty()) {
        float4 colour = sceneEntities_[0]->GetColour();
        colour.w() = opacity;
        sceneEntities_[0]->SetColour(colour);
    }
}

void Q2DGraphicsProperty::ApplyRenderPriority(float priority) {
    Game::Entity* entity = GetEntity().Get();
    if (!entity->HasAttr(Attr::Transform)) return;
    matrix44 transform = entity->GetMatrix44(Attr::Transform);
    float4 position = transform.get_position();
    if (position.z() == priority) return;
    position.z() = priority;
    transform.set_position(position);
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(transform);
    HandleMessage(update.Cast<Messaging::Message>());
    entity->SetMatrix44(Attr::Transform, transform);
}

void Q2DGraphicsProperty::MoveBy(float dx, float dy) {
    Game::Entity* entity = GetEntity().Get();
    if (!entity->HasAttr(Attr::Transform)) return;
    const float4 p = entity->GetMatrix44(Attr::Transform).get_position();
    matrix44 moved;
    moved.set_position(float4(p.x() + dx, p.y() + dy, p.z(), 1.0f));
    for (int32_t i = 0; i < sceneEntities_.Size(); i++) sceneEntities_[i]->SetTransform(moved);
    entity->SetMatrix44(Attr::Transform, moved);
}

// ---- animations ----

void Q2DGraphicsProperty::AddAnimation(const RefPtr<Messaging::Message>& msg, const Guid& id) {
    animations_.InsertSorted(Entry(id, msg));
    NoteAnimationsChanged();
}

void Q2DGraphicsProperty::NoteAnimationsChanged() {
    soleRotation_ = animations_.Size() == 1 && animations_[0].Value()->CheckId(Rotate::Id)
                        ? static_cast<Rotate*>(animations_[0].Value().Get())
                        : nullptr;
}

int32_t Q2DGraphicsProperty::FindAnimation(const Messaging::Message* msg) const {
    for (int32_t i = 0; i < animations_.Size(); i++) {
        if (animations_[i].Value().Get() == msg) return i;
    }
    return -1;
}

void Q2DGraphicsProperty::FinishAt(int32_t index) {
    RefPtr<AnimationFinished> finished = AnimationFinished::Create();
    finished->animationId = animations_[index].Key();
    DropAt(index);
    GetEntity()->GetDispatcher()->HandleMessage(finished.Cast<Messaging::Message>());
    Q2D::SendToManager("MiniGamesManagerBase", finished.Cast<Messaging::Message>());
}

void Q2DGraphicsProperty::DropAt(int32_t index) {
    stepPass_.Keep(animations_[index].Value());
    animations_.EraseIndex(index);
    NoteAnimationsChanged();
}

float Q2DGraphicsProperty::FrameTime(bool unlimited) {
    const GameTimeSource* time = GameTimeSource::Instance();
    float dt = time != nullptr ? float(time->GetFrameTime()) : 0.0f;
    if (!unlimited && dt > LongFrame) dt = LongFrameStep;
    return dt;
}

void Q2DGraphicsProperty::OnBeginFrame() {
    if (soleRotation_ != nullptr) {
        // One rotation (a clock's hand, a turning picture): stepped directly. A step sends
        // nothing; the finish does, and stepPass_ keeps the rotation alive if a handler
        // drops it.
        Rotate* rotate = soleRotation_;
        if (!StepRotation(rotate, FrameTime(false))) {
            stepPass_.Enter();
            const int32_t at = FindAnimation(rotate);
            if (at != -1) FinishAt(at);
            stepPass_.Leave();
        }
        if (visibilityFade_.IsValid()) StepVisibilityFade();
        return;
    }
    StepAnimations();
}

void Q2DGraphicsProperty::StepAnimations() {
    if (animations_.Size() == 1) {
        // The common case, one animation: no copy of the table and no counted reference
        // (two atomic operations a frame); an entry that leaves during the step is kept
        // by stepPass_, so `msg` stays valid and its address unique.
        Messaging::Message* msg = animations_[0].Value().Get();
        stepPass_.Enter();
        if (!StepEntry(msg)) {
            const int32_t at = FindAnimation(msg);
            if (at != -1) {
                if (msg->CheckId(StopAnimation::Id)) {
                    DropAt(at);  // leaves without a message
                } else {
                    FinishAt(at);
                }
            }
        }
        stepPass_.Leave();
        StepVisibilityFade();
        return;
    }
    // The pass walks a copy, so entries that leave (or arrive) while it runs neither skip
    // nor repeat any other entry. The copy's storage is kept from frame to frame.
    Array<RefPtr<Messaging::Message>>& pass = passScratch_;
    pass.Clear();
    for (int32_t i = 0; i < animations_.Size(); i++) pass.Append(animations_[i].Value());
    for (int32_t i = 0; i < pass.Size(); i++) {
        Messaging::Message* msg = pass[i].Get();
        if (FindAnimation(msg) == -1) continue;  // finished by an earlier entry of this pass
        if (StepEntry(msg)) continue;
        const int32_t at = FindAnimation(msg);
        if (at == -1) continue;
        if (msg->CheckId(StopAnimation::Id)) {
            animations_.EraseIndex(at);  // leaves without a message
            NoteAnimationsChanged();
        } else {
            FinishAt(at);
        }
    }
    pass.Clear();
    StepVisibilityFade();
}

bool Q2DGraphicsProperty::StepEntry(Messaging::Message* msg) {
    if (msg->CheckId(Rotate::Id)) return StepRotation(static_cast<Rotate*>(msg), FrameTime(false));
    if (msg->CheckId(Blend::Id)) return StepBlend(static_cast<Blend*>(msg), FrameTime(false));
    if (msg->CheckId(Move::Id)) return StepWobble(static_cast<Move*>(msg), FrameTime(true));
    if (msg->CheckId(SetPosition::Id)) return StepPosition(static_cast<SetPosition*>(msg), FrameTime(false));
    if (msg->CheckId(StopAnimation::Id)) {
        StepStop(static_cast<StopAnimation*>(msg));
        return false;
    }
    return false;  // a scale request ends at once
}

void Q2DGraphicsProperty::StepVisibilityFade() {
    if (visibilityFade_.IsValid() && !StepBlend(visibilityFade_.Get(), FrameTime(false))) {
        visibilityFade_ = nullptr;
        if (!sceneEntities_.IsEmpty()) sceneEntities_[0]->SetColour(float4(1, 1, 1, 1));
        if (fadingOut_) ShowAll(false);
        fadingIn_ = fadingOut_ = false;
    }
}

// Inline: it runs on every step of every turn.
inline uint64_t Q2DGraphicsProperty::TurnStamp(const Db::ValueTable* table, const Q2D::Q2DEntity* scene) const {
    // Each count only grows, so an equal sum means none of them moved.
    uint64_t stamp = scene->GetTransformSetCount();
    if (table != nullptr) {
        stamp += table->GetRowChangeCount();
        if (turnColumn_ != -1) stamp += table->GetColumnWriteCount(turnColumn_);
    }
    return stamp;
}

// Inline: the one-rotation frame runs it on every step.
[[gnu::always_inline]] inline bool Q2DGraphicsProperty::StepRotation(Rotate* rotate, float dt) {
    if (rotate->time <= rotate->elapsed) return false;
    rotate->elapsed = std::min(rotate->elapsed + dt, rotate->time);
    const float a = rotate->startAngle + rotate->angle * rotate->elapsed / rotate->time;
    currentAngle_ = a;
    const float r = a * RoughRadiansPerDegree;
    const float c = std::cos(r), s = std::sin(r);
    float px, py;
    if (rotate->usePivot) {
        px = rotate->pivot.x();
        py = rotate->pivot.y();
    } else if (rotate->relative && pivotSet_) {
        px = storedPivot_.x();
        py = storedPivot_.y();
    } else {
        // The picture's extent only when it gives the pivot: turns about a set pivot (a
        // clock's hands) need not ask the model every frame.
        const float4 size = ExtentOfEntity0();
        px = size.x() / 2.0f;
        py = size.y() / 2.0f;
    }
    // Its z and w are 0 and 1 from the start and never change.
    storedPivot_.x() = px;
    storedPivot_.y() = py;
    if (sceneEntities_.Size() != 1 || animations_.Size() != 1) {
        // While other animations run the picture does not turn; the angle goes on.
        if (!sceneEntities_.IsEmpty() && animations_.Size() == 1) TurnAll(c, s, px, py);
        return true;
    }
    // The picture's matrix is the Transform T times the turn R about the pivot. R turns
    // only x and y, so each upper row (a, b, z, w) of T becomes (a c - b s, a s + b c, z, w):
    // the cells that do not depend on the angle stay as PrepareTurn wrote them, and a step
    // writes the eight that do in place.
    Q2D::Q2DEntity* scene = sceneEntities_[0].Get();
    const Game::Entity* entity = GetEntity().Get();
    const Db::ValueTable* table = entity->GetValueTable().Get();
    if (TurnStamp(table, scene) != turnStamp_ || table != turnTable_ || entity->GetRow() != turnRow_ ||
        PivotBits(px, py) != turnPivot_) {
        PrepareTurn(scene, px, py);
    }
    // Four cells at a time from the kept lanes (see PrepareTurn): the same products and
    // sums in the same order as cell by cell, so the cells are bit for bit the same.
    const Lanes cs = {c, s, c, s};
    const Lanes sc = {s, c, s, c};
    const float* k = turnLanes_;
    const Lanes upper = LoadLanes(k) * cs + LoadLanes(k + 4) * sc;
    const Lanes lower = LoadLanes(k + 8) * cs + LoadLanes(k + 12) * sc + LoadLanes(k + 16) + LoadLanes(k + 20);
    float* d = scene->TransformCellsInPlace();
    std::memcpy(d, &upper, 2 * sizeof(float));                                        // d[0], d[1]
    std::memcpy(d + 4, reinterpret_cast<const float*>(&upper) + 2, 2 * sizeof(float));  // d[4], d[5]
    std::memcpy(d + 8, &lower, 2 * sizeof(float));                                    // d[8], d[9]
    std::memcpy(d + 12, reinterpret_cast<const float*>(&lower) + 2, 2 * sizeof(float));  // d[12], d[13]
    return true;
}

const float* Q2DGraphicsProperty::TransformCellsOrIdentity(const Db::ValueTable* table, int32_t column) const {
    static const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Read in place from the table row: no copy.
    return column != -1 ? static_cast<const float*>(table->GetValuePtr(column, GetEntity()->GetRow())) : Identity;
}

void Q2DGraphicsProperty::PrepareTurn(Q2D::Q2DEntity* scene, float px, float py) {
    const Game::Entity* entity = GetEntity().Get();
    const Db::ValueTable* table = entity->GetValueTable().Get();
    const int32_t column = table != nullptr ? TransformColumn(table) : -1;
    const float* t = TransformCellsOrIdentity(table, column);
    // The whole matrix once, so its angle-free cells are the Transform's; the steps keep
    // them.
    matrix44 start;
    std::memcpy(start.data(), t, 16 * sizeof(float));
    start.data()[15] = 1.0f;
    scene->SetTransform(start);
    // A step's cells, with c and s the angle's cosine and sine (row-major, T = t):
    //   d[4r] = t[4r] c - t[4r+1] s,  d[4r+1] = t[4r] s + t[4r+1] c   (rows r = 0, 1, 2)
    //   d[12] = -px c + py s + t[12] + px,  d[13] = -px s - py c + t[13] + py
    // kept as lanes times (c, s, c, s) plus lanes times (s, c, s, c), plus the origin and
    // the pivot. A difference x - y is kept as x + (-y): the same value to the bit, since
    // negating is exact and rounding to nearest is symmetric. The cells d[8], d[9] add
    // -0 twice, which leaves every value as it is (+0 included).
    const float a0 = t[0], b0 = t[1], a1 = t[4], b1 = t[5], a2 = t[8], b2 = t[9];
    const float lanes[TurnLanes] = {a0,    a0,    a1,    a1,    -b0,   b0,    -b1,   b1,
                                    a2,    a2,    -px,   -px,   -b2,   b2,    py,    -py,
                                    -0.0f, -0.0f, t[12], t[13], -0.0f, -0.0f, px,    py};
    std::memcpy(turnLanes_, lanes, sizeof lanes);
    turnTable_ = table;
    turnRow_ = entity->GetRow();
    turnColumn_ = column;
    turnPivot_ = PivotBits(px, py);
    turnStamp_ = TurnStamp(table, scene);
}

void Q2DGraphicsProperty::TurnAll(float c, float s, float px, float py) {
    const Game::Entity* entity = GetEntity().Get();
    const Db::ValueTable* table = entity->GetValueTable().Get();
    const float* t = TransformCellsOrIdentity(table, table != nullptr ? TransformColumn(table) : -1);
    matrix44 turned;
    float* d = turned.data();
    for (int32_t row = 0; row < 3; row++) {
        d[4 * row] = t[4 * row] * c - t[4 * row + 1] * s;
        d[4 * row + 1] = t[4 * row] * s + t[4 * row + 1] * c;
        d[4 * row + 2] = t[4 * row + 2];
        d[4 * row + 3] = t[4 * row + 3];
    }
    d[12] = -px * c + py * s + t[12] + px;
    d[13] = -px * s - py * c + t[13] + py;
    d[14] = t[14];
    d[15] = 1.0f;
    ApplyTransform(turned);
}

matrix44 Q2DGraphicsProperty::EntityTransform() {
    const float* cells = EntityTransformCells();
    if (cells == nullptr) return matrix44();
    matrix44 transform;
    std::memcpy(transform.data(), cells, 16 * sizeof(float));
    return transform;
}

const float* Q2DGraphicsProperty::EntityTransformCells() {
    const Game::Entity* entity = GetEntity().Get();
    const Db::ValueTable* table = entity->GetValueTable().Get();
    if (table == nullptr) return nullptr;
    const int32_t column = TransformColumn(table);
    if (column == -1) return nullptr;
    return static_cast<const float*>(table->GetValuePtr(column, entity->GetRow()));
}

int32_t Q2DGraphicsProperty::TransformColumn(const Db::ValueTable* table) {
    // Columns are only ever appended to a table, so a column's index stays valid for as
    // long as the entity lives in the same table.
    if (table != transformTable_) {
        transformTable_ = table;
        transformColumn_ = table->HasColumn(Attr::Transform) &&
                                   table->GetColumnValueType(table->GetColumnIndex(Attr::Transform)) == Attr::Matrix44Type
                               ? table->GetColumnIndex(Attr::Transform)
                               : -1;
    }
    return transformColumn_;
}

float4 Q2DGraphicsProperty::ExtentOfEntity0() const {
    if (sceneEntities_.IsEmpty()) return float4(0, 0, 0, 0);
    const RefPtr<Q2D::Q2DModel>& model = sceneEntities_[0]->GetModel();
    // Without a model the entity's box is empty.
    return model.IsValid() ? model->GetBoundingBox().Extent() : float4(0, 0, 0, 0);
}

float Q2DGraphicsProperty::CurrentAlpha() const {
    if (!sceneEntities_.IsEmpty()) return sceneEntities_[0]->GetColour().w();
    const Game::Entity* entity = GetEntity().Get();
    return entity->HasAttr(Attr::BaseOpacity) ? float(entity->GetInt(Attr::BaseOpacity)) / 255.0f : 1.0f;
}

bool Q2DGraphicsProperty::StepBlend(Blend* blend, float dt) {
    if (blend->time < blend->elapsed) return false;
    blend->elapsed += dt;
    if (blend->fromValue < 0.0f) blend->fromValue = CurrentAlpha() * 100.0f;
    if (blend->time == 0.0f) blend->time = 0.01f;
    const float opacity = blend->fromValue + (blend->toValue - blend->fromValue) * blend->elapsed / blend->time;
    Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::BaseOpacity)) {
        const int32_t v = OpacityByte(opacity);
        if (v != entity->GetInt(Attr::BaseOpacity)) entity->SetInt(Attr::BaseOpacity, v);
    }
    if (!sceneEntities_.IsEmpty()) sceneEntities_[0]->SetColour(float4(1, 1, 1, opacity / 100.0f));
    return true;
}

bool Q2DGraphicsProperty::StepWobble(Move* move, float dt) {
    if (move->time <= move->elapsed) return false;
    move->elapsed = std::min(move->elapsed + dt, move->time);
    const double a = double(move->elapsed) * -1100.0 / double(move->time) * M_PI / 180.0;
    move->offsetX = float(std::sin(a) * 15.0 + 5.0);
    move->offsetY = float(std::cos(a) * 8.0);
    const float4 p = EntityTransform().get_position();
    matrix44 m;
    m.set_position(float4(p.x() + move->offsetX, p.y() + move->offsetY, p.z(), 1.0f));
    ApplyTransform(m);
    return true;
}

bool Q2DGraphicsProperty::StepPosition(SetPosition* position, float dt) {
    if (position->time == 0.0f) position->time = 0.01f;
    if (position->time <= position->elapsed) return false;
    Game::Entity* entity = GetEntity().Get();
    const matrix44 t = EntityTransform();
    const float4 tp = t.get_position();
    const float before = position->elapsed;
    const float e = std::min(position->elapsed + dt, position->time);
    position->elapsed = e;
    const float u = e / position->time;
    matrix44 m;
    if (position->isCurve) {
        const float4 normal =
            entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
        const float sx = normal.x(), sy = normal.y();
        const float p0x = position->start.x() + sx / 2.0f, p0y = position->start.y() + sy / 2.0f;
        const float p3x = position->end.x() + sx / 2.0f, p3y = position->end.y() + sy / 2.0f;
        const float4& k = position->curve;
        float p1x, p1y, p2x, p2y;
        if (k.x() > 0.0f || k.y() > 0.0f || k.z() > 0.0f || k.w() > 0.0f) {
            p1x = k.x();
            p1y = k.y();
            p2x = k.z();
            p2y = k.w();
        } else {
            // Backward and up first, then through the middle at the start's height.
            const float mid = (p0x + p3x) / 2.0f;
            p1x = p0x - (mid - p0x) / 2.0f;
            p1y = p0y - 80.0f;
            p2x = mid;
            p2y = p0y;
        }
        const float v = 1.0f - u;
        const float bx = v * v * v * p0x + 3 * u * v * v * p1x + 3 * u * u * v * p2x + u * u * u * p3x;
        const float by = v * v * v * p0y + 3 * u * v * v * p1y + 3 * u * u * v * p2y + u * u * u * p3y;
        const double r = double(currentAngle_) * M_PI / 180.0;
        const float c = float(std::cos(r)), s = float(std::sin(r));
        m = RotationZ(c, s);
        const float hx = -sx / 2.0f, hy = -sy / 2.0f;
        m.set_position(float4(bx + hx * c - hy * s, by + hx * s + hy * c, tp.z(), 1.0f));
    } else {
        const float4 size = ExtentOfEntity0();
        const float posX = position->start.x() + (position->end.x() - position->start.x()) * u;
        const float posY = position->start.y() + (position->end.y() - position->start.y()) * u;
        const float a = float((e - before) * currentAngle_ * RoughPi / 180.0);
        matrix44 centred = t;
        centred.set_position(float4(-size.x() / 2.0f, -size.y() / 2.0f, 0.0f, 1.0f));
        m = matrix44::multiply(centred, RotationZ(std::cos(a), std::sin(a)));
        const float4 mp = m.get_position();
        m.set_position(
            float4(mp.x() + posX + size.x() / 2.0f, mp.y() + posY + size.y() / 2.0f, mp.z() + tp.z(), mp.w()));
    }
    ApplyTransform(m);
    if (entity->HasAttr(Attr::Transform)) entity->SetMatrix44(Attr::Transform, m);
    return true;
}

void Q2DGraphicsProperty::StepStop(StopAnimation* stop) {
    if (!stop->stopBlend) return;
    for (int32_t i = 0; i < animations_.Size();) {
        if (animations_[i].Value()->CheckId(Blend::Id)) {
            FinishAt(i);
        } else {
            i++;
        }
    }
}

void Q2DGraphicsProperty::OnSave() {
    Game::Entity* entity = GetEntity().Get();
    for (int32_t i = 0; i < animations_.Size(); i++) {
        Messaging::Message* msg = animations_[i].Value().Get();
        if (msg->CheckId(Blend::Id)) {
            if (entity->HasAttr(Attr::BaseOpacity)) {
                entity->SetInt(Attr::BaseOpacity, OpacityByte(static_cast<Blend*>(msg)->toValue));
            }
        } else if (msg->CheckId(SetPosition::Id) && entity->HasAttr(Attr::Transform)) {
            const SetPosition* position = static_cast<SetPosition*>(msg);
            matrix44 t = entity->GetMatrix44(Attr::Transform);
            float4 p = t.get_position();
            p.x() = position->end.x();
            p.y() = position->end.y();
            t.set_position(p);
            ApplyTransform(t);
            entity->SetMatrix44(Attr::Transform, t);
        }
    }
    Game::Property::OnSave();
}

}  // namespace Q2DGraphicsFeature
