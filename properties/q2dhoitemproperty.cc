/*
 * Runs one hidden-object scene item. OnActivate reads the home position, coward, draggable and
 * link settings from the entity. Each frame OnBeginFrame first moves a coward item, then keeps
 * trying to attach this property to the linked entity's dispatcher until that succeeds.
 * HandleMessage passes enable commands to the mini-games manager only while some game wants them
 * and sends every other message through HandleOtherMessage, which forwards clicks and drags, flies
 * a dropped item home and makes it draggable again when the flight ends. SetItemVisible asks the
 * level's first mini-game before changing the item, and OnSave restores the activation transform
 * and draggable flag.
 */
#include "properties/q2dhoitemproperty.h"

#include <algorithm>
#include <cmath>

#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entityenableinterest.h"
#include "game/entitymanager.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/debugshow.h"
#include "game/messages/q2dgamefeature/setgohometime.h"
#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "properties/gameframetime.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "script/actions/setenable.h"
#include "script/conditions/placementsound.h"
#include "script/partnerref.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "script/partners/minigamespartner.h"
#include "script/partners/widgetpartner.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DHOItemProperty, "WHTP", Game::Property)

namespace Q2DGameFeature {

namespace {

// Used both for fleeing and for walking home when CowardDistance is not positive; with a distance,
// fleeing is capped at this speed.
constexpr float DefaultSpeed = 200.0f;  // pixels per second

// Clicks, drags and every enable message of an item go on to the mini-games manager.
Script::PartnerRef& MiniGamesPort() {
    // Created on the first call and shared by every later call.
    static Script::PartnerRef partner("MiniGamesManager");
    return partner;
}

// Looked up by name on each call; it is null when no such partner exists, and both callers check
// for that.
Script::MiniGamesPartner* MiniGames() { return Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager"); }

String CurrentLevel() {
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

}  // namespace

// cowardDistance -1 means no distance was given, so MoveCoward derives the leash from the object's
// size. goHomeTime is the flight time handed to SetPosition after a drop.
Q2DHOItemProperty::Q2DHOItemProperty()
    : isCoward(false),
      homePosition(0, 0, 0, 0),
      goHomeTime(0.3f),
      isDraggable(false),
      hasLink(false),
      linkAttached(false),
      cowardDistance(-1) {}

Q2DHOItemProperty::~Q2DHOItemProperty() = default;

void Q2DHOItemProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DInputFeature::StartDrag::Id);
    RegisterMessage(Q2DInputFeature::StopDrag::Id);
    RegisterMessage(Q2DGraphicsFeature::AnimationFinished::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Q2DGameFeature::SetGoHomeTime::Id);
    RegisterMessage(Q2DGameFeature::DebugShow::Id);
    RegisterMessage(Q2DGameFeature::SetMovableState::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DHOItemProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void Q2DHOItemProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

void Q2DHOItemProperty::OnActivate() {
    Game::Property::OnActivate();
    const Game::Entity* entity = GetEntity().Get();
    // Home is the position at activation, while savedTransform keeps the whole matrix for OnSave.
    const matrix44 transform = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
    homePosition = transform.get_position();
    isCoward = entity->HasAttr(Attr::Coward) && entity->GetBool(Attr::Coward);
    savedTransform = transform;
    isDraggable = entity->HasAttr(Attr::Draggable) && entity->GetBool(Attr::Draggable);
    if (entity->HasAttr(Attr::Link)) {
        linkGuid = entity->GetGuid(Attr::Link);
        // A present but invalid Guid leaves hasLink false, so no attachment is ever tried.
        hasLink = linkGuid.IsValid();
    }
    ownGuid = entity->GetGuid(Attr::Guid);
    // Without the attribute cowardDistance stays -1, and MoveCoward treats any value up to 0 as no
    // distance.
    if (entity->HasAttr(Attr::CowardDistance)) cowardDistance = entity->GetInt(Attr::CowardDistance);
}

void Q2DHOItemProperty::OnDeactivate() { Game::Property::OnDeactivate(); }

void Q2DHOItemProperty::OnRenderDebug() {}

bool Q2DHOItemProperty::KeepsArrangement(const String& level) {
    // A level matches when a listed name occurs anywhere inside its name, not only when the names
    // are equal.
    for (const char* name : {"cabinet_books", "040_dark_forest", "1_2_amsterdam_bar_closeup"}) {
        if (level.FindStringIndex(name, 0) >= 0) return true;
    }
    return false;
}

void Q2DHOItemProperty::OnSave() {
    Game::Property::OnSave();
    Game::Entity* entity = GetEntity().Get();
    const String level = entity->HasAttr(Attr::Level_) ? entity->GetString(Attr::Level_) : String();
    if (KeepsArrangement(level)) return;
    // Each value is written only when the entity already has that attribute.
    if (entity->HasAttr(Attr::Transform)) entity->SetMatrix44(Attr::Transform, savedTransform);
    if (entity->HasAttr(Attr::Draggable)) entity->SetBool(Attr::Draggable, isDraggable);
}

void Q2DHOItemProperty::OnBeginFrame() {
    MoveCoward();
    // Until the linked entity exists, the lookup repeats every frame; once attached it stops.
    if (linkAttached || !hasLink || !EntityManager::HasInstance()) return;
    RefPtr<Game::Entity> linked = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, linkGuid));
    if (!linked.IsValid()) return;
    // Makes messages dispatched to the linked entity reach this property too, such as clicks
    // carrying linkGuid.
    linked->GetDispatcher()->AttachPort(this);
    linkAttached = true;
    // The item is shown only while the linked entity's PositionStart is false; a missing attribute
    // counts as false.
    SetItemVisible(!(linked->HasAttr(Attr::PositionStart) && linked->GetBool(Attr::PositionStart)));
}

void Q2DHOItemProperty::MoveCoward() {
    if (!isCoward || !HasEntity()) return;
    // Nothing moves while the loading or pause screen is shown or while no default mouse exists.
    if (auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager")) {
        if (ui->IsLoadScreenShown() || ui->IsPauseScreenShown()) return;
    }
    if (!Input::InputServer::HasInstance() || !Input::InputServer::Instance()->GetDefaultMouse().IsValid()) return;
    const float2 mouse = Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition();
    Game::Entity* entity = GetEntity().Get();
    const float4 t = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    // Without NormalSize both sizes are 0, so the top-left position serves as the centre.
    const float w = size.x(), h = size.y();
    const float hx = homePosition.x(), hy = homePosition.y();
    const float dt = GameFrameTime();

    const float m = std::max(w, h);
    // Example: a 100 by 60 object gives m = 100 and 1.5 * (50 + sqrt(50)) ≈ 85.6 pixels, so the
    // default leash is 100.6 and the flee speed 200. With CowardDistance 40 the leash is 40, the
    // flee speed min(80, 200) = 80 and the walk home runs at 40.
    const float fleeRadius = 1.5f * (m / 2.0f + std::sqrt(m / 2.0f));
    const bool hasDistance = cowardDistance > 0;
    const float leash = hasDistance ? float(cowardDistance) : fleeRadius + 15.0f;
    const float fleeSpeed = hasDistance ? std::min(2.0f * float(cowardDistance), DefaultSpeed) : DefaultSpeed;

    const float cx = t.x() + w / 2.0f, cy = t.y() + h / 2.0f;
    const float dm = std::hypot(cx - mouse.x(), cy - mouse.y());
    const float dh = std::hypot(t.x() - hx, t.y() - hy);

    float nx = t.x(), ny = t.y();
    // The object flees only while the cursor is inside the flee radius of its centre and its
    // top-left is still inside the leash around home.
    if (fleeRadius > dm && leash > dh) {
        // Straight away from the cursor, slowing to a stop at the leash. With the cursor on the
        // centre there is no direction: the object stays this frame.
        if (dm <= 0.0f) return;
        // f scales the centre-minus-cursor vector, whose length is dm, so the step length is dt *
        // fleeSpeed * (leash - dh) / leash. With dt 0.02 and speed 200 that is 4 pixels at home
        // and 2 at half the leash.
        const float f = dt * fleeSpeed * (leash - dh) / leash / dm;
        nx += (cx - mouse.x()) * f;
        ny += (cy - mouse.y()) * f;
    } else {
        const bool away = t.x() != homePosition.x() || t.y() != homePosition.y() || t.z() != homePosition.z() ||
                          t.w() != homePosition.w();
        // The walk home starts only once the cursor is farther than the leash from the centre.
        if (!away || !(dm > leash)) return;
        const float dx = hx - t.x(), dy = hy - t.y();
        const float length = std::hypot(dx, dy);
        const float speed = hasDistance ? float(cowardDistance) : DefaultSpeed;
        // Home differs only in z or w: nothing to walk, the row is rebuilt below.
        const float sx = length > 0.0f ? dt * dx / length * speed : 0.0f;
        const float sy = length > 0.0f ? dt * dy / length * speed : 0.0f;
        // A step is taken only if, judged by dm minus the step length, the cursor would still be
        // outside the flee radius, so walking home does not trigger a new flight.
        if (dm - std::hypot(sx, sy) > fleeRadius) {
            nx += sx;
            ny += sy;
        }
        // Snapping happens even when the step was skipped: an axis whose remaining gap is shorter
        // than one step lands exactly on home.
        if (std::fabs(dx) < std::fabs(sx)) nx = hx;
        if (std::fabs(dy) < std::fabs(sy)) ny = hy;
    }

    // The new matrix carries only the position, keeping z and setting w to 1.
    matrix44 moved;
    moved.set_position(float4(nx, ny, t.z(), 1.0f));
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(moved);
    // The move reaches the entity's handlers as UpdateTransform and is also written into the
    // attribute, after HasEntity is checked again.
    entity->GetDispatcher()->HandleMessage(update.Cast<Messaging::Message>());
    if (HasEntity()) GetEntity()->SetMatrix44(Attr::Transform, moved);
}

// Re-reads PositionStart after a click on the linked entity; the movable's Toggle writes that
// attribute as soon as it switches.
void Q2DHOItemProperty::FollowLinkedEntity() {
    if (!EntityManager::HasInstance()) return;
    RefPtr<Game::Entity> linked = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, linkGuid));
    if (!linked.IsValid()) return;
    SetItemVisible(!(linked->HasAttr(Attr::PositionStart) && linked->GetBool(Attr::PositionStart)));
}

void Q2DHOItemProperty::OnDropped(const RefPtr<Messaging::Message>& msg) {
    Script::MiniGamesPartner* games = MiniGames();
    Game::Entity* entity = GetEntity().Get();
    // With no mini-games partner, or when the game does not keep drops, the object flies home and
    // cannot be dragged until the flight ends.
    if (games == nullptr || !games->IsDropKeptByGame()) {
        if (entity->HasAttr(Attr::Draggable)) entity->SetBool(Attr::Draggable, false);
        // A fresh Guid names this flight, so only its AnimationFinished makes the object draggable
        // again.
        goHomeAnimation.Generate();
        const float4 t = entity->GetMatrix44(Attr::Transform).get_position();
        RefPtr<Q2DGraphicsFeature::SetPosition> fly = Q2DGraphicsFeature::SetPosition::Create();
        fly->animationId = goHomeAnimation;
        fly->start = float2(t.x(), t.y());
        fly->end = float2(homePosition.x(), homePosition.y());
        fly->time = goHomeTime;
        fly->elapsed = 0.0f;
        entity->GetDispatcher()->HandleMessage(fly.Cast<Messaging::Message>());
    }
    // The drop goes to the mini-games manager in either case. A StopDrag carrying this item's Guid
    // then goes to the widget dispatcher, if UIManager and its dispatcher exist.
    MiniGamesPort().Send(msg);
    RefPtr<Q2DInputFeature::StopDrag> drop = Q2DInputFeature::StopDrag::Create();
    drop->guid = ownGuid;
    if (auto* widgets = Script::Partners::FindAs<Script::WidgetPartner>("UIManager")) {
        if (Messaging::Dispatcher* dispatcher = widgets->GetWidgetDispatcher()) {
            dispatcher->HandleMessage(drop.Cast<Messaging::Message>());
        }
    }
}

void Q2DHOItemProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Every item enabled or disabled sends one: it goes on only while a game takes it.
    if (msg->GetId() == &Actions::SetEnable::Id) {
        // Without an interested game the message is dropped here and never reaches Game::Property.
        if (Game::EntityEnableInterest::Games() > 0) MiniGamesPort().Send(msg);
    } else {
        HandleOtherMessage(msg);
    }
}

void Q2DHOItemProperty::HandleOtherMessage(const RefPtr<Messaging::Message>& msg) {
    const Messaging::MessageId id = msg->GetId();
    if (id == &Q2DInputFeature::Clicked::Id) {
        const Guid clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        if (clicked == ownGuid && HasEntity()) {
            const Game::Entity* entity = GetEntity().Get();
            if (!(entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled))) {
                // The sound plays when Q2DEnabled is missing or false, but the click is forwarded
                // either way.
                Conditions::PlayPlacementSound("click_empty_2", "empty_click");
            }
            // Whether the object counts as found is the level's mini-game's decision.
            MiniGamesPort().Send(msg);
            Script::Partners::Send("InterfaceManager", msg);
        } else if (hasLink && clicked == linkGuid) {
            FollowLinkedEntity();
        }
    } else if (id == &Q2DGameFeature::SetMovableState::Id) {
        // State true sends the movable to its end position, so the item is shown when the movable
        // leaves its start.
        if (hasLink && HasEntity()) SetItemVisible(static_cast<const Q2DGameFeature::SetMovableState*>(msg.Get())->state);
    } else if (id == &Q2DInputFeature::StartDrag::Id) {
        MiniGamesPort().Send(msg);
    } else if (id == &Q2DInputFeature::StopDrag::Id) {
        if (HasEntity()) OnDropped(msg);
    } else if (id == &Q2DGraphicsFeature::AnimationFinished::Id) {
        const auto* finished = static_cast<const Q2DGraphicsFeature::AnimationFinished*>(msg.Get());
        // Dragging comes back only after the flight started by OnDropped, and only if the
        // Draggable attribute exists.
        if (finished->animationId == goHomeAnimation && HasEntity() && GetEntity()->HasAttr(Attr::Draggable)) {
            GetEntity()->SetBool(Attr::Draggable, true);
        }
    } else if (id == &Q2DGameFeature::SetGoHomeTime::Id) {
        goHomeTime = static_cast<const Q2DGameFeature::SetGoHomeTime*>(msg.Get())->time;
    } else if (id == &Q2DGameFeature::DebugShow::Id) {
        // accepted and ignored
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void Q2DHOItemProperty::SetItemVisible(bool visible) {
    // Both messages are built first but dispatched only when a mini-game of the current level
    // allows it.
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(ownGuid);
    enable->state = visible;
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    show->visible = visible;
    show->faded = false;
    show->guid = ownGuid;

    Script::MiniGamesPartner* games = MiniGames();
    const String level = CurrentLevel();
    if (games == nullptr || games->CountGamesOfLevel(level) == 0) return;  // nothing is shown or hidden
    RefPtr<Q2DGameFeature::UseItemInMinigame> use = Q2DGameFeature::UseItemInMinigame::Create();
    use->itemGuid = ownGuid;
    // canUse starts true and is read back after the send, so the level's first game can refuse by
    // clearing it.
    use->canUse = true;
    games->SendToFirstGameOfLevel(level, use.Cast<Messaging::Message>());
    if (!HasEntity() || !use->canUse) return;
    // Enabling comes before showing, both through the item's own dispatcher; the SetEnable returns
    // to HandleMessage and may go on to the mini-games manager.
    GetEntity()->GetDispatcher()->HandleMessage(enable.Cast<Messaging::Message>());
    GetEntity()->GetDispatcher()->HandleMessage(show.Cast<Messaging::Message>());
}

}  // namespace Q2DGameFeature
