/*
 * Drives a clickable object that switches between a start and an end state. A click on an enabled
 * movable that is not sliding calls Toggle, which stores PositionStart at once. Toggle then does
 * one of three things: it swaps to a second picture with its own click mask, transform and input
 * size; it slides the entity between two positions; or, when both positions are equal, it flips
 * the entity's visibility. SetMovableState reaches the same Toggle from script. A hover particle
 * appears on mouse-in, restarts while the mouse stays and follows the entity's centre each frame.
 */
#include "properties/q2dmovableproperty.h"

#include "db/attr/attributes.h"
#include "game/categorymanager.h"
#include "game/configmanagerbase.h"
#include "game/entity.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/worldstage.h"
#include "script/actions/setenable.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DMovableProperty, "WMLP", Game::Property)

namespace Q2DGameFeature {

namespace {

// Mouse states of the hover effect.
constexpr float MouseIdle = -1.0f;
// The effect is restarted while the mouse is MouseOver and removed once it is MouseLeft, but only
// after the effect has finished; MouseLeft is then reset to MouseIdle.
constexpr float MouseOver = 1.0f;
constexpr float MouseLeft = 0.0f;

}  // namespace

// A movable starts closed and idle; only SetMovableState sets stateFromScript, just before calling
// Toggle.
Q2DMovableProperty::Q2DMovableProperty()
    : atStart(true), isMoving(false), stateFromScript(false), mouseInState(MouseIdle) {}

Q2DMovableProperty::~Q2DMovableProperty() = default;

void Q2DMovableProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DInputFeature::MouseIn::Id);
    RegisterMessage(Q2DInputFeature::MouseOut::Id);
    RegisterMessage(Q2DGraphicsFeature::AnimationFinished::Id);
    RegisterMessage(SetMovableState::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(BaseGameFeature::UpdateTransform::Id);
    RegisterMessage(Q2DGraphicsFeature::PrideMoveXY::Id);
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DMovableProperty::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    CategoryManager* categories = CategoryManager::Instance();
    // Without a category manager the two slide positions are not declared.
    if (categories == nullptr) return;
    categories->AddAttr(Attr::Q2DMovableStartPosition);
    categories->AddAttr(Attr::Q2DMovableEndPosition);
}

void Q2DMovableProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

bool Q2DMovableProperty::IsTwoPicture() const {
    const Game::Entity* entity = GetEntity().Get();
    // A second picture is used only when Q2DGraphicsEnd names a non-empty model; otherwise the
    // movable slides or blinks.
    return entity->HasAttr(Attr::Q2DGraphicsEnd) && !entity->GetString(Attr::Q2DGraphicsEnd).IsEmpty();
}

bool Q2DMovableProperty::IsEnabled() const {
    // An entity without the flag has no way to be disabled.
    const Game::Entity* entity = GetEntity().Get();
    return !entity->HasAttr(Attr::Q2DEnabled) || entity->GetBool(Attr::Q2DEnabled);
}

// Works on a copy and changes only the translation's x and y, e.g. (10, 20) shifted by (5, 3)
// becomes (15, 23).
matrix44 Q2DMovableProperty::MovedBy(matrix44 transform, float dx, float dy) {
    float4 position = transform.get_position();
    position.x() += dx;
    position.y() += dy;
    transform.set_position(position);
    return transform;
}

float4 Q2DMovableProperty::SwappedInputSize() const {
    // The start size sits in x, y and the end size in z, w; the swap puts the end size first while
    // the movable is open, e.g. (40, 30, 80, 60) becomes (80, 60, 40, 30).
    return float4(startInputSize.z(), startInputSize.w(), startInputSize.x(), startInputSize.y());
}

void Q2DMovableProperty::CreateHoverParticle() {
    const Game::Entity* entity = GetEntity().Get();
    // Defaults to movable unless the ConfigManager partner has a particle entry in its movable
    // section.
    String effect = "movable";
    if (auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::Find("ConfigManager"))) {
        if (config->HasAttr("movable", "particle")) effect = config->GetString("movable", "particle");
    }
    // Plays once and is not yet on the stage; ShowHoverParticle(true) attaches it.
    hoverParticle = Q2D::Q2DParticleEntity::Create();
    hoverParticle->repeat = false;
    hoverParticle->positionMode = true;
    hoverParticle->SetEffectName(effect);
    const matrix44 transform = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
    const float4 inputSize = entity->HasAttr(Attr::Q2DInputSize) ? entity->GetFloat4(Attr::Q2DInputSize) : float4();
    // Centred on the input area: the transform is shifted by half its width and height.
    hoverParticle->SetTransform(MovedBy(transform, inputSize.x() / 2.0f, inputSize.y() / 2.0f));
    hoverParticle->dirty = true;
}

bool Q2DMovableProperty::IsHoverParticleOnStage() const {
    // A finished effect has left the screen but stays in the stage's list until removed.
    Q2D::Q2DStage* stage = WorldStage();
    return stage != nullptr && hoverParticle.IsValid() &&
           stage->GetEntities().FindIndex(hoverParticle.Cast<Q2D::Q2DEntity>()) != -1;
}

void Q2DMovableProperty::ShowHoverParticle(bool on) {
    Q2D::Q2DStage* stage = WorldStage();
    // Showing an effect that is already on stage does not attach it twice.
    if (!hoverParticle.IsValid() || stage == nullptr) return;
    if (on) {
        if (!IsHoverParticleOnStage()) stage->AttachEntity(hoverParticle.Cast<Q2D::Q2DEntity>());
        return;
    }
    if (IsHoverParticleOnStage()) {
        stage->RemoveEntity(hoverParticle.Cast<Q2D::Q2DEntity>());
        // A fresh, unattached effect for the next time.
        hoverParticle = nullptr;
        CreateHoverParticle();
    }
}

void Q2DMovableProperty::OnActivate() {
    Game::Property::OnActivate();
    // Created for every movable, single-picture or not.
    CreateHoverParticle();
    Game::Entity* entity = GetEntity().Get();
    // Without the column the movable starts closed.
    atStart = !entity->HasAttr(Attr::PositionStart) || entity->GetBool(Attr::PositionStart);
    if (!IsTwoPicture()) return;

    // The end picture is a separate stage entity at TransformEnd; the entity's own picture remains
    // the start picture.
    endPicture = Q2D::Q2DEntity::Create();
    endPicture->SetModelName(entity->GetString(Attr::Q2DGraphicsEnd));
    endPicture->SetTransform(entity->GetMatrix44(Attr::TransformEnd));
    if (Q2D::Q2DStage* stage = WorldStage()) stage->AttachEntity(endPicture);
    // These are the closed-state values that OnSave and ApplyStartPicture restore, so they must be
    // read before an open movable overwrites them below.
    startClickMask = entity->GetString(Attr::Q2DInputClickMask);
    startTransform = entity->GetMatrix44(Attr::Transform);
    startInputSize = entity->GetFloat4(Attr::Q2DInputSize);
    if (atStart) {
        endPicture->SetVisible(false);
    } else {
        endPicture->SetVisible(true);
        // A movable loaded open takes the end click mask, the end picture's transform and the
        // swapped input size.
        entity->SetString(Attr::Q2DInputClickMask, entity->GetString(Attr::Q2DInputClickMaskEnd));
        entity->SetMatrix44(Attr::Transform, endPicture->GetTransform());
        entity->SetFloat4(Attr::Q2DInputSize, SwappedInputSize());
    }
}

void Q2DMovableProperty::OnDeactivate() {
    if (endPicture.IsValid()) {
        // The end picture leaves the stage only when attached and a stage exists; the reference is
        // dropped in any case.
        if (endPicture->IsAttached()) {
            if (Q2D::Q2DStage* stage = WorldStage()) stage->RemoveEntity(endPicture);
        }
        endPicture = nullptr;
    }
    // The effect is taken off the stage before the reference is released.
    ShowHoverParticle(false);
    hoverParticle = nullptr;
    Game::Property::OnDeactivate();
}

void Q2DMovableProperty::OnLoad() {}

void Q2DMovableProperty::OnRenderDebug() {}

void Q2DMovableProperty::OnSave() {
    Game::Property::OnSave();
    Game::Entity* entity = GetEntity().Get();
    // A two-picture movable saves its closed-state values and leaves PositionStart as last
    // written; the other kinds save atStart.
    if (IsTwoPicture()) {
        entity->SetString(Attr::Q2DInputClickMask, startClickMask);
        entity->SetMatrix44(Attr::Transform, startTransform);
        entity->SetFloat4(Attr::Q2DInputSize, startInputSize);
    } else {
        entity->SetBool(Attr::PositionStart, atStart);
    }
}

void Q2DMovableProperty::SendVisibility(bool visible) {
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->visible = visible;
    msg->faded = false;
    GetEntity()->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

void Q2DMovableProperty::ApplyStartPicture() {
    Game::Entity* entity = GetEntity().Get();
    // Shows the entity's own picture, hides the end picture, restores the closed values and
    // recentres the effect on the start area.
    SendVisibility(true);
    if (endPicture.IsValid()) endPicture->SetVisible(false);
    entity->SetString(Attr::Q2DInputClickMask, startClickMask);
    entity->SetMatrix44(Attr::Transform, startTransform);
    entity->SetFloat4(Attr::Q2DInputSize, startInputSize);
    if (hoverParticle.IsValid()) {
        hoverParticle->SetTransform(MovedBy(startTransform, startInputSize.x() / 2.0f, startInputSize.y() / 2.0f));
    }
}

void Q2DMovableProperty::ApplyEndPicture() {
    Game::Entity* entity = GetEntity().Get();
    if (endPicture.IsValid()) endPicture->SetVisible(true);
    SendVisibility(false);
    // Without an end picture the start transform is kept, but the end click mask and swapped size
    // still apply; the effect is centred using the end size.
    const matrix44 endTransform = endPicture.IsValid() ? endPicture->GetTransform() : startTransform;
    entity->SetString(Attr::Q2DInputClickMask, entity->GetString(Attr::Q2DInputClickMaskEnd));
    entity->SetMatrix44(Attr::Transform, endTransform);
    entity->SetFloat4(Attr::Q2DInputSize, SwappedInputSize());
    if (hoverParticle.IsValid()) {
        hoverParticle->SetTransform(MovedBy(endTransform, startInputSize.z() / 2.0f, startInputSize.w() / 2.0f));
    }
}

void Q2DMovableProperty::Toggle() {
    // After SetMovableState, atStart already holds the wanted state, so it is not flipped again;
    // clearing the flag makes the next click flip normally.
    if (stateFromScript) {
        stateFromScript = false;
    } else {
        atStart = !atStart;
    }
    Game::Entity* entity = GetEntity().Get();
    // Written at once: linked items handling the same click read the new state.
    entity->SetBool(Attr::PositionStart, atStart);

    if (IsTwoPicture()) {
        if (atStart) {
            ApplyStartPicture();
        } else {
            ApplyEndPicture();
        }
        return;
    }
    const float4 start4 = entity->GetFloat4(Attr::Q2DMovableStartPosition);
    const float4 end4 = entity->GetFloat4(Attr::Q2DMovableEndPosition);
    const float2 start(start4.x(), start4.y());
    const float2 end(end4.x(), end4.y());
    if (start.x() == end.x() && start.y() == end.y()) {
        // Nowhere to slide: the movable appears and disappears instead.
        const bool visible = !entity->GetBool(Attr::Q2DVisible);
        SendVisibility(visible);
        entity->SetBool(Attr::Q2DVisible, visible);
        return;
    }
    // A fresh animation Guid lets AnimationFinished clear isMoving only for this slide; clicks are
    // ignored until then.
    moveAnimation.Generate();
    isMoving = true;
    RefPtr<Q2DGraphicsFeature::SetPosition> move = Q2DGraphicsFeature::SetPosition::Create();
    move->animationId = moveAnimation;
    // When the movable is now closed the slide runs from the end position to the start, otherwise
    // from start to end, using only the x and y of the attributes.
    move->start = atStart ? end : start;
    move->end = atStart ? start : end;
    move->time = SlideSeconds;
    move->elapsed = 0.0f;
    entity->GetDispatcher()->HandleMessage(move.Cast<Messaging::Message>());
}

void Q2DMovableProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Game::Entity* entity = GetEntity().Get();
    if (msg->CheckId(Q2DInputFeature::MouseIn::Id)) {
        // The effect starts and the mouse state is recorded only on an enabled movable that is not
        // sliding.
        if (!isMoving && IsEnabled()) {
            ShowHoverParticle(true);
            mouseInState = MouseOver;
        }
    } else if (msg->CheckId(Q2DInputFeature::MouseOut::Id)) {
        mouseInState = MouseLeft;
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        if (isMoving) return;
        // Every click outside a slide hides the effect, even on a disabled movable, which then
        // stays as it is.
        ShowHoverParticle(false);
        if (IsEnabled()) Toggle();
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        // Only an entity that already has Q2DEnabled can be disabled; without it IsEnabled stays
        // true.
        if (entity->HasAttr(Attr::Q2DEnabled)) {
            entity->SetBool(Attr::Q2DEnabled, static_cast<const Actions::SetEnable*>(msg.Get())->state);
        }
    } else if (msg->CheckId(Q2DGraphicsFeature::AnimationFinished::Id)) {
        if (static_cast<const Q2DGraphicsFeature::AnimationFinished*>(msg.Get())->animationId == moveAnimation) {
            isMoving = false;
        }
    } else if (msg->CheckId(SetMovableState::Id)) {
        // state true asks for the end position; carried out even during a slide.
        const bool wantStart = !static_cast<const SetMovableState*>(msg.Get())->state;
        // A request for the current state is ignored; otherwise atStart is set first and Toggle,
        // seeing stateFromScript, keeps it.
        if (wantStart != atStart) {
            atStart = wantStart;
            stateFromScript = true;
            Toggle();
        }
    } else if (msg->CheckId(Q2DGraphicsFeature::PrideMoveXY::Id)) {
        const auto* shift = static_cast<const Q2DGraphicsFeature::PrideMoveXY*>(msg.Get());
        // Each slide position that exists moves by the shift, so later slides follow the shifted
        // path.
        for (const Attr::Float4AttributeSpec* id : {&Attr::Q2DMovableStartPosition, &Attr::Q2DMovableEndPosition}) {
            if (!entity->HasAttr(*id)) continue;
            float4 position = entity->GetFloat4(*id);
            position.x() += shift->dx;
            position.y() += shift->dy;
            entity->SetFloat4(*id, position);
        }
        // The end picture follows the same shift; its rebuilt transform keeps only the position,
        // with w set to 1.
        if (endPicture.IsValid()) {
            const float4 old = endPicture->GetTransform().get_position();
            matrix44 moved;
            moved.set_position(float4(old.x() + shift->dx, old.y() + shift->dy, old.z(), 1.0f));
            endPicture->SetTransform(moved);
        }
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void Q2DMovableProperty::OnBeginFrame() {
    // A finished effect under MouseIdle is left alone.
    if (hoverParticle.IsValid() && hoverParticle->IsFinished()) {
        if (mouseInState == MouseLeft) {
            // Removal leaves a fresh, unattached effect behind, and the state returns to idle.
            ShowHoverParticle(false);
            mouseInState = MouseIdle;
        } else if (mouseInState == MouseOver) {
            // The mouse stays: the effect starts again.
            ShowHoverParticle(false);
            ShowHoverParticle(true);
        }
    }
    // The effect is recentred every frame on the entity's transform using NormalSize; without
    // NormalSize it sits on the entity's position.
    if (hoverParticle.IsValid()) {
        const Game::Entity* entity = GetEntity().Get();
        const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4();
        hoverParticle->SetTransform(MovedBy(entity->GetMatrix44(Attr::Transform), size.x() / 2.0f, size.y() / 2.0f));
    }
}

}  // namespace Q2DGameFeature
