/*
 * Drives one particle effect for a level entity through its life. Activation creates it from PTC
 * when Q2DVisible is set, and messages show, hide, move, shift and re-place it. Each begin frame
 * first resolves a Link once, then either follows the linked entity or steps a pending SetPosition
 * movement, and finally releases an ended one-shot effect and hides the entity. The effect lives
 * in particle_ while it exists; CreateParticle is the only place it is made and ReleaseParticle
 * the only place it is dropped. Saving writes the effect's place back into Transform and, for a
 * one-shot a script showed, clears Q2DVisible.
 */
#include "properties/q2dparticleproperty.h"

#include <algorithm>
#include <cmath>

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/setemitterpositionmode.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "properties/characterturn.h"
#include "properties/gameframetime.h"
#include "properties/worldstage.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DParticleProperty, "WMPP", Game::Property)

namespace Q2DGameFeature {

namespace {

// Converts a linked entity's turn, given in degrees, to radians for std::cos and std::sin in
// FollowLink.
constexpr double ParticleDegreesToRadians = 3.141592653589793 / 180.0;
// While it moves along a path, the effect lies this many depth units in front of its entity.
constexpr float MoveDepthLift = 100.0f;

// Returns a copy of m whose position is set to (x, y, z, w); the rest of m is kept, so the effect
// keeps the entity's own orientation while taking the new place.
matrix44 WithTranslation(matrix44 m, float x, float y, float z, float w) {
    m.set_position(float4(x, y, z, w));
    return m;
}

}  // namespace

Q2DParticleProperty::Q2DParticleProperty()
    : shownByMessage_(false),
      linkOffset_(0.0f, 0.0f),
      createdAtActivation_(false),
      linkResolved_(false),
      repeat_(false) {}

Q2DParticleProperty::~Q2DParticleProperty() = default;

// Example: "fx/sparkle.ptc" gives "sparkle.ptc" after ExtractFileName, then "sparkle" after the
// extension is stripped. A file name that is only an extension can leave nothing, which
// CreateParticle reports with a warning.
String Q2DParticleProperty::EffectNameOf(const String& ptc) {
    String name = ptc.ExtractFileName();
    name.StripFileExtension();
    return name;
}

void Q2DParticleProperty::RegisterAcceptedMessages() {
    RegisterMessage(SetEmitterPositionMode::Id);
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Actions::SetPosition::Id);
    RegisterMessage(Q2DGraphicsFeature::PrideMoveXY::Id);
    RegisterMessage(BaseGameFeature::UpdateTransform::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DParticleProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void Q2DParticleProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
}

void Q2DParticleProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible)) {
        CreateParticle();
        // Marks an effect the level itself started; WriteSavedState then leaves Q2DVisible set for
        // it, so it starts again at the next activation.
        createdAtActivation_ = true;
    }
    // This flag is only read by WriteSavedState; CreateParticle reads Repeat again for the effect
    // itself.
    repeat_ = entity->HasAttr(Attr::Repeat) && entity->GetBool(Attr::Repeat);
}

void Q2DParticleProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    ReleaseParticle();
}

matrix44 Q2DParticleProperty::OwnTransform() const {
    const Game::Entity* entity = GetEntity().Get();
    return entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
}

void Q2DParticleProperty::CreateParticle() {
    Game::Entity* entity = GetEntity().Get();
    const String ptc = entity->HasAttr(Attr::PTC) ? entity->GetString(Attr::PTC) : String();
    if (ptc.ExtractFileName().IsEmpty()) return;  // no effect file: nothing to show
    const String name = EffectNameOf(ptc);
    if (name.IsEmpty()) {
        Warning("Q2DParticleProperty: PTC '%s' names no effect; nothing is shown.\n", ptc.AsCharPtr());
        return;
    }
    // Without a stage no particle_ is made, so every later message that tests particle_.IsValid()
    // does nothing until a show request succeeds.
    Q2D::Q2DStage* stage = WorldStage();
    if (stage == nullptr) {
        Warning("Q2DParticleProperty: no world stage for effect '%s'.\n", name.AsCharPtr());
        return;
    }
    particle_ = Q2D::Q2DParticleEntity::Create();
    particle_->SetEffectName(name);
    // Repeat and EmitterPositionMode count as false when the entity's category lacks them.
    particle_->repeat = entity->HasAttr(Attr::Repeat) && entity->GetBool(Attr::Repeat);
    particle_->positionMode =
        entity->HasAttr(Attr::EmitterPositionMode) && entity->GetBool(Attr::EmitterPositionMode);
    particle_->dirty = true;
    particle_->SetTransform(OwnTransform());
    // A linked effect starts where the linked entity puts it, not at its own place for
    // a frame.
    if (linkedEntity_.IsValid() && linkedEntity_->IsActive()) FollowLink();
    stage->AttachEntity(particle_.Cast<Q2D::Q2DEntity>());
}

void Q2DParticleProperty::ReleaseParticle() {
    if (!particle_.IsValid()) return;
    Q2D::Q2DStage* stage = WorldStage();
    // A one-shot effect that has ended took itself off the screen but is still in the
    // stage's list; it leaves the list too, so that ended effects do not pile up there.
    if (stage != nullptr && (particle_->IsAttached() || stage->GetEntities().FindIndex(particle_.Cast<Q2D::Q2DEntity>()) != -1)) {
        stage->RemoveEntity(particle_.Cast<Q2D::Q2DEntity>());
    }
    particle_ = nullptr;
}

// Called once, from OnBeginFrame. A missing or invalid Guid, no entity manager, an unknown entity
// or one without Transform leaves linkedEntity_ empty for good, because linkResolved_ is set
// anyway. Offset example: own position (120, 40), linked at (100, 30), so linkOffset_ is (20, 10).
void Q2DParticleProperty::ResolveLink() {
    Game::Entity* entity = GetEntity().Get();
    if (!entity->HasAttr(Attr::Link)) return;
    linkGuid_ = entity->GetGuid(Attr::Link);
    if (!linkGuid_.IsValid() || !EntityManager::HasInstance()) return;
    RefPtr<Game::Entity> linked = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, linkGuid_));
    if (!linked.IsValid()) return;
    if (!linked->HasAttr(Attr::Transform)) {
        Warning("Q2DParticleProperty: linked entity %s has no Transform; the effect stays where it is.\n",
                linkGuid_.AsString().AsCharPtr());
        return;
    }
    linkedEntity_ = linked;
    const float4 own = OwnTransform().get_position();
    const float4 other = linked->GetMatrix44(Attr::Transform).get_position();
    linkOffset_ = float2(own.x() - other.x(), own.y() - other.y());
}

void Q2DParticleProperty::FollowLink() {
    const float4 l = linkedEntity_->GetMatrix44(Attr::Transform).get_position();
    const float ox = linkOffset_.x();
    const float oy = linkOffset_.y();
    bool turned = false;
    double degrees = 0.0;
    // A graphics property's angle is used first; the character turn is only asked for when the
    // linked entity has no graphics property.
    if (RefPtr<Game::Property> graphics = linkedEntity_->FindProperty(Q2DGraphicsFeature::Q2DGraphicsProperty::RTTI)) {
        degrees = graphics.Cast<Q2DGraphicsFeature::Q2DGraphicsProperty>()->GetCurrentAngle();
        turned = true;
    } else if (const CharacterTurn* character = Script::Partners::FindPropertyAs<CharacterTurn>(
                   linkedEntity_.Get(), "Q2DGameFeature::Q2DCharacterVideoProperty")) {
        degrees = character->GetCurrentAngle();
        turned = true;
    }
    float x = l.x() + ox;
    float y = l.y() + oy;
    if (turned) {
        const double r = degrees * ParticleDegreesToRadians;
        // The offset is rotated by the turn. Example: offset (20, 10) at 90 degrees gives cos 0
        // and sin 1, so x = l.x + 10 and y = l.y − 20.
        x = float(l.x() + ox * std::cos(r) + oy * std::sin(r));
        y = float(l.y() + oy * std::cos(r) - ox * std::sin(r));
    }
    // Depth and w come from the linked entity, not from this entity's Transform.
    if (particle_.IsValid()) particle_->SetTransform(WithTranslation(OwnTransform(), x, y, l.z(), l.w()));
}

void Q2DParticleProperty::StepMove() {
    Actions::SetPosition* move = pendingMove_.Get();
    const float dt = GameFrameTime();
    // Elapsed is clamped to time so the last step lands exactly on t = 1. Example: time 0.5 and dt
    // 0.2 give elapsed 0.2, 0.4, 0.5, that is t 0.4, 0.8, 1.0.
    move->elapsed = std::min(move->elapsed + dt, move->time);
    // A movement of no time (or a negative one) goes to its end in one step.
    const bool instant = !(move->time > 0.0f);
    if (instant) move->elapsed = move->time;
    const float t = instant ? 1.0f : move->elapsed / move->time;
    const matrix44 own = OwnTransform();
    const float4 p = own.get_position();
    float x = 0.0f;
    float y = 0.0f;
    if (move->isCurve) {
        const float2 p0(move->startx, move->starty);
        const float2 p3(move->endx, move->endy);
        float2 p1;
        float2 p2;
        // The given control points are used only when at least one coordinate is positive; all
        // zero or negative ones give a generated arc instead.
        if (move->curveP1X > 0.0f || move->curveP1Y > 0.0f || move->curveP2X > 0.0f || move->curveP2Y > 0.0f) {
            p1 = float2(move->curveP1X, move->curveP1Y);
            p2 = float2(move->curveP2X, move->curveP2Y);
        } else {
            // Example: p0 (100, 200) and p3 (300, 200) give m = 200, p1 = (50, 120) and p2 = (200,
            // 200), an arc that first rises 80 units above the start height.
            const float m = p0.x() - (p0.x() - p3.x()) / 2.0f;
            p1 = float2(p0.x() - (m - p0.x()) / 2.0f, p0.y() - 80.0f);
            p2 = float2(m, p0.y());
        }
        // Cubic Bezier weights; they sum to 1, so t = 0 yields p0 and t = 1 yields p3. Curve
        // points are absolute coordinates, unlike the straight path.
        const float u = 1.0f - t;
        const float b0 = u * u * u;
        const float b1 = 3.0f * t * u * u;
        const float b2 = 3.0f * t * t * u;
        const float b3 = t * t * t;
        x = b0 * p0.x() + b1 * p1.x() + b2 * p2.x() + b3 * p3.x();
        y = b0 * p0.y() + b1 * p1.y() + b2 * p2.y() + b3 * p3.y();
    } else {
        // Relative to the entity's Transform, which the movement leaves as it is.
        x = p.x() - (move->startx - move->endx) * t;
        // Example: start (0, 0), end (50, 0) at t = 0.5 puts the effect 25 units to the right of
        // the Transform position.
        y = p.y() - (move->starty - move->endy) * t;
    }
    particle_->SetTransform(WithTranslation(own, x, y, p.z() + MoveDepthLift, p.w()));
    // Exact equality holds because elapsed was clamped or set to time, so the movement is dropped
    // after the step that reaches its end.
    if (move->elapsed == move->time) pendingMove_ = nullptr;
}

void Q2DParticleProperty::OnBeginFrame() {
    if (!linkResolved_ && IsActive()) {
        ResolveLink();
        linkResolved_ = true;
    }
    // A live link takes precedence: a pending movement waits, unstepped, while the linked entity
    // is active, and also while there is no effect.
    if (linkedEntity_.IsValid() && linkedEntity_->IsActive()) {
        FollowLink();
    } else if (pendingMove_.IsValid() && particle_.IsValid()) {
        StepMove();
    }
    if (particle_.IsValid() && particle_->IsFinished()) {
        ReleaseParticle();
        // Every property of the entity hides it, this one included.
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> hide = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        hide->faded = false;
        hide->visible = false;
        if (GetEntity()->HasAttr(Attr::Guid)) hide->guid = GetEntity()->GetGuid(Attr::Guid);
        hide->extra = 0;
        // Through the dispatcher this property receives the message too; ReleaseParticle then
        // returns at once, and Q2DVisible is set to false, so the ended effect is not started
        // again at the next activation.
        GetEntity()->GetDispatcher()->HandleMessage(hide.Cast<Messaging::Message>());
    }
}

void Q2DParticleProperty::OnRender() {}

void Q2DParticleProperty::OnSave() {
    // The place is read from particle_ before the effect is dropped; a finished effect is not
    // released here.
    WriteSavedState();
    if (particle_.IsValid() && !particle_->IsFinished()) ReleaseParticle();
}

void Q2DParticleProperty::OnSaveKeepingLevel() { WriteSavedState(); }

void Q2DParticleProperty::WriteSavedState() {
    Game::Entity* entity = GetEntity().Get();
    // Nothing is written when there is no effect or the category has no Transform.
    if (particle_.IsValid() && entity->HasAttr(Attr::Transform)) {
        entity->SetMatrix44(Attr::Transform, particle_->GetTransform());
    }
    // A one-shot effect that a script started is not started again at the next activation.
    if (shownByMessage_ && !createdAtActivation_ && !repeat_ && entity->HasAttr(Attr::Q2DVisible)) {
        entity->SetBool(Attr::Q2DVisible, false);
    }
}

void Q2DParticleProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Game::Entity* entity = GetEntity().Get();
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        const bool visible = static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
        if (visible) {
            shownByMessage_ = true;
            // A shown effect always starts anew.
            ReleaseParticle();
            CreateParticle();
        } else {
            ReleaseParticle();
        }
        if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, visible);
    } else if (msg->CheckId(Actions::SetPosition::Id)) {
        // The script hands the same action again each time it runs: a movement always
        // starts at its beginning (and replaces a running one).
        pendingMove_ = msg.Cast<Actions::SetPosition>();
        // The property keeps a reference to the script's action object and advances that same
        // object's elapsed in StepMove.
        pendingMove_->elapsed = 0.0f;
    } else if (msg->CheckId(Q2DGraphicsFeature::PrideMoveXY::Id)) {
        const auto* shift = static_cast<const Q2DGraphicsFeature::PrideMoveXY*>(msg.Get());
        const float4 p = OwnTransform().get_position();
        // Only the position is kept, so any rotation or scale in Transform is dropped and w
        // becomes 1. Example: a position of (10, 20) shifted by dx 5 and dy −3 becomes (15, 17).
        // Transform is updated even when there is no effect.
        const matrix44 moved = WithTranslation(matrix44(), p.x() + shift->dx, p.y() + shift->dy, p.z(), 1.0f);
        if (entity->HasAttr(Attr::Transform)) entity->SetMatrix44(Attr::Transform, moved);
        if (particle_.IsValid()) particle_->SetTransform(moved);
    } else if (msg->CheckId(BaseGameFeature::UpdateTransform::Id)) {
        // Without an effect the whole message is ignored, so Transform is left unchanged as well.
        if (particle_.IsValid()) {
            const matrix44& transform = static_cast<const BaseGameFeature::UpdateTransform*>(msg.Get())->matrix;
            particle_->SetTransform(transform);
            if (entity->HasAttr(Attr::Transform)) entity->SetMatrix44(Attr::Transform, transform);
        }
    } else if (msg->CheckId(SetEmitterPositionMode::Id)) {
        // Without an effect the mode is not kept; the next CreateParticle reads
        // EmitterPositionMode from the attribute again.
        if (particle_.IsValid()) {
            particle_->positionMode = static_cast<const SetEmitterPositionMode*>(msg.Get())->positionMode;
            particle_->dirty = true;
        }
    } else {
        Game::Property::HandleMessage(msg);
    }
}

}  // namespace Q2DGameFeature
