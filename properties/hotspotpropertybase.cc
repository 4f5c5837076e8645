/*
 * Implements a hotspot entity that accepts dropped items. OnActivate reads the wanted and
 * already-placed item GUID lists from semicolon-separated attributes and builds the item-placed
 * and mouse-in play-once particles. HandleMessage routes input and game messages to virtual
 * handlers, and OnBeginFrame retires finished particles and attaches to a linked entity once it
 * exists. An accepted drop appends to itemsAlreadyFed, writes the list back to the entity and
 * announces HotSpotFeeded to the inventory partner and to the entity's own dispatcher. When the
 * placed count reaches the wanted count, the hotspot marks itself fed and sends itself a disable.
 */
#include "properties/hotspotpropertybase.h"

#include "db/attr/attributes.h"
#include "game/categorymanager.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/configmanagerbase.h"
#include "game/entitymanager.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/finditemshotspot.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/startdragininterface.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/stopdragininterface.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "properties/worldstage.h"
#include "render/input/inputserver.h"
#include "scene2d/scenepartners.h"
#include "script/actions/setenable.h"
#include "script/actions/setvisible.h"
#include "script/partners.h"
#include "script/partners/messagewindowpartner.h"
#include "script/partners/minigamespartner.h"

namespace {

// The hint particle draws above the whole scene.
constexpr float HintLift = 1500000.0f;
// Z coordinate given to the item-placed particle when an accepted drop moves it to the mouse
// position.
constexpr float PlacedParticleDepth = 20000.0f;

// Looks up an entity by its Guid attribute. It yields null for an invalid guid or when no entity
// manager exists, so every caller checks IsValid before use.
RefPtr<Game::Entity> EntityByGuid(const Guid& guid) {
    if (!guid.IsValid() || !EntityManager::HasInstance()) return nullptr;
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, guid));
}

bool Contains(const Array<Guid>& list, const Guid& guid) { return list.FindIndex(guid) != -1; }

// Pixel position of the default mouse, or (0,0) when there is no input server or no valid default
// mouse.
float2 MousePosition() {
    if (!Input::InputServer::HasInstance() || !Input::InputServer::Instance()->GetDefaultMouse().IsValid()) {
        return float2(0.0f, 0.0f);
    }
    return Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition();
}

// A message text "text guid;x;y;tail": the four fields, or false when the text does not hold
// four (such a message counts as not set).
bool SplitPlacedMessage(const String& text, Guid& textId, float2& at, String& tail) {
    // Fields past the fourth are ignored. For example, "g;120;80;left" gives textId from "g", at
    // (120,80) and tail "left".
    const Array<String> fields = text.Tokenize(";", ' ');
    if (fields.Size() < 4) return false;
    textId = fields[0];
    at = float2(fields[1].AsFloat(), fields[2].AsFloat());
    tail = fields[3];
    return true;
}

}  // namespace

// mouseInState starts at -1, the idle value that OnBeginFrame also returns to. It is 1 while the
// mouse is over the hotspot, and 0 once the mouse has left but the mouse-in particle may still be
// on screen.
HotSpotPropertyBase::HotSpotPropertyBase()
    : popupFadeTime(-1.0f),
      isFed(false),
      mouseInState(-1.0f),
      useMouseInParticle(false),
      hasLink(false),
      isLinkAttached(false),
      isDraggingInInterface(false) {}

HotSpotPropertyBase::~HotSpotPropertyBase() = default;

// Each id registered here has its own branch in HandleMessage. Any other message reaching
// HandleMessage falls through to the base property.
void HotSpotPropertyBase::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::MouseIn::Id);
    RegisterMessage(Q2DInputFeature::MouseOut::Id);
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DInputFeature::Drop::Id);
    RegisterMessage(Q2DGameFeature::WrongItemPlaced::Id);
    RegisterMessage(Q2DGameFeature::HotSpotFeeded::Id);
    RegisterMessage(Q2DGameFeature::FindItemsHotspot::Id);
    RegisterMessage(Q2DGameFeature::HighLight::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Actions::SetVisible::Id);
    RegisterMessage(Q2DGameFeature::StartDragInInterface::Id);
    RegisterMessage(Q2DGameFeature::StopDragInInterface::Id);
    Game::Property::RegisterAcceptedMessages();
}

void HotSpotPropertyBase::DeclareAttributes() {
    if (CategoryManager::HasInstance()) {
        CategoryManager::Instance()->AddAttr(Attr::Q2DTargetScreen);
        CategoryManager::Instance()->AddAttr(Attr::HotSpotFeeded);
    }
    Game::Property::DeclareAttributes();
}

// Without this registration OnBeginFrame never runs. Finished particles would then stay attached,
// and the link to the linked entity would never be made.
void HotSpotPropertyBase::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

// An entity without the Q2DEnabled attribute counts as disabled, so clicks, highlights and item
// queries are all refused.
bool HotSpotPropertyBase::IsEnabled() const {
    const Game::Entity* entity = GetEntity().Get();
    return entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled);
}

String HotSpotPropertyBase::EntityName() const {
    const Game::Entity* entity = GetEntity().Get();
    return entity->HasAttr(Attr::Name) ? entity->GetString(Attr::Name) : String();
}

// The ConfigManager partner is looked up on every call. The fallback text is returned when the
// partner is absent, is not a ConfigManagerBase, or lacks the section and key.
String HotSpotPropertyBase::ConfigString(const char* section, const char* key, const char* fallback) {
    if (auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"))) {
        if (config->HasAttr(section, key)) return config->GetString(section, key);
    }
    return String(fallback);
}

// Fire-and-forget: the sound partner receives a non-looping StartEffect with the given name, and
// nothing is returned or checked.
void HotSpotPropertyBase::PlaySound(const String& name) {
    RefPtr<Q2DGameFeature::StartEffect> msg = Q2DGameFeature::StartEffect::Create();
    msg->name = name;
    msg->loop = false;
    Script::Partners::Send("SoundManager", msg.Cast<Messaging::Message>());
}

// The hotspot picture is hidden from the start. It is shown again only while an item is dragged in
// the interface, and only if the hotspot is enabled, unfed and still wants items.
void HotSpotPropertyBase::OnActivate() {
    Game::Property::OnActivate();
    SetEntityVisible(false);
    RegisterFrameCallbacks();
    CreateItemPlacedParticle();
    StartMouseInParticle();
    Game::Entity* entity = GetEntity().Get();
    // A missing attribute gives an empty text, which ParseGuidList turns into an empty list
    // without tokenizing.
    itemsToBeFed = ParseGuidList(entity->HasAttr(Attr::ItemsToBeFeeded) ? entity->GetString(Attr::ItemsToBeFeeded) : String());
    itemsAlreadyFed =
        ParseGuidList(entity->HasAttr(Attr::ItemsAlreadyFeeded) ? entity->GetString(Attr::ItemsAlreadyFeeded) : String());
    if (entity->HasAttr(Attr::UseMouseInParticle)) useMouseInParticle = entity->GetBool(Attr::UseMouseInParticle);
    if (entity->HasAttr(Attr::Link)) {
        linkGuid = entity->GetGuid(Attr::Link);
        // An invalid Link guid leaves hasLink false, so the link-attach code in OnBeginFrame and
        // the linked-click branch in HandleMessage are skipped.
        hasLink = linkGuid.IsValid();
    }
    // ownGuid is compared against the guid in MouseIn, Clicked and SetEnable messages. Without a
    // Guid attribute it keeps its default value.
    if (entity->HasAttr(Attr::Guid)) ownGuid = entity->GetGuid(Attr::Guid);
}

// The particles are detached from the world stage before the references are dropped, so no effect
// stays on screen after deactivation.
void HotSpotPropertyBase::OnDeactivate() {
    ShowItemPlacedParticle(false);
    ShowMouseInParticle(false);
    ShowHintParticle(false);
    itemPlacedParticle = nullptr;
    mouseInParticle = nullptr;
    hintParticle = nullptr;
    // The popup text entity is removed from the stage only when it is still attached. The
    // reference is released in either case.
    if (popupTextEntity.IsValid() && popupTextEntity->IsAttached()) {
        if (Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage()) stage->RemoveEntity(popupTextEntity.Cast<Q2D::Q2DEntity>());
    }
    popupTextEntity = nullptr;
    itemsToBeFed.Clear();
    itemsAlreadyFed.Clear();
    Game::Property::OnDeactivate();
}

// Restores saved state. Each already-placed item is re-announced with isNew false, so
// PlayPlacedRightEffect skips the sound, while the inventory and the entity's handlers see the
// same kind of message as after a live drop.
void HotSpotPropertyBase::OnLoad() {
    const Guid hotspot = GetEntity()->HasAttr(Attr::Guid) ? GetEntity()->GetGuid(Attr::Guid) : Guid();
    // A copy: the messages may reach this property again.
    const Array<Guid> placed = itemsAlreadyFed;
    for (int32_t i = 0; i < placed.Size(); i++) {
        RefPtr<Q2DGameFeature::HotSpotFeeded> fed = Q2DGameFeature::HotSpotFeeded::Create();
        fed->hotspotGuid = hotspot;
        fed->itemGuid = placed[i];
        // Every replayed message carries the full saved list. A live drop instead carries the list
        // as it stands right after that drop.
        fed->fedItems = placed;
        fed->isNew = false;
        Script::Partners::Send("InventoryManager", fed.Cast<Messaging::Message>());
        GetEntity()->GetDispatcher()->HandleMessage(fed.Cast<Messaging::Message>());
    }
}

// Splits on ";" and converts each field to a Guid, keeping order and duplicates. For example,
// "a;b" gives two entries, and an empty text gives an empty list.
Array<Guid> HotSpotPropertyBase::ParseGuidList(const String& text) {
    Array<Guid> list;
    if (text.IsEmpty()) return list;
    const Array<String> fields = text.Tokenize(";", ' ');
    for (int32_t i = 0; i < fields.Size(); i++) {
        Guid guid;
        guid = fields[i];
        list.Append(guid);
    }
    return list;
}

// Inverse of ParseGuidList: separators go only between entries, so a single entry gives no ";" and
// an empty list gives an empty text.
String HotSpotPropertyBase::JoinGuidList(const Array<Guid>& list) {
    String text;
    for (int32_t i = 0; i < list.Size(); i++) {
        if (i > 0) text.Append(";");
        text.Append(list[i].AsString());
    }
    return text;
}

// --- particles ----------------------------------------------------------------------------------

void HotSpotPropertyBase::PlaceAtCentre(Q2D::Q2DParticleEntity* particle, float lift) const {
    // Offsets the entity's position by half its input size in x and y, and adds lift to z. For
    // example, position (100,50,10) with size (40,20) and lift 0 gives (120,60,10). A missing
    // transform or size uses a default matrix or a zero size.
    const Game::Entity* entity = GetEntity().Get();
    matrix44 transform = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
    const float4 size = entity->HasAttr(Attr::Q2DInputSize) ? entity->GetFloat4(Attr::Q2DInputSize) : float4(0, 0, 0, 0);
    const float4 p = transform.get_position();
    transform.set_position(float4(p.x() + size.x() / 2.0f, p.y() + size.y() / 2.0f, p.z() + lift, p.w()));
    particle->SetTransform(transform);
    particle->dirty = true;
}

// repeat false makes a play-once effect. OnBeginFrame detects the end of that effect through
// IsFinished.
RefPtr<Q2D::Q2DParticleEntity> HotSpotPropertyBase::MakeParticle(const String& effect, float lift) const {
    RefPtr<Q2D::Q2DParticleEntity> particle = Q2D::Q2DParticleEntity::Create();
    particle->SetEffectName(effect);
    particle->repeat = false;
    PlaceAtCentre(particle.Get(), lift);
    return particle;
}

// Does nothing for a null particle, a missing world stage or a particle that is already attached,
// so repeated show calls attach only once.
void HotSpotPropertyBase::Attach(const RefPtr<Q2D::Q2DParticleEntity>& particle) {
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    if (particle.IsValid() && stage != nullptr && !particle->IsAttached()) stage->AttachEntity(particle.Cast<Q2D::Q2DEntity>());
}

void HotSpotPropertyBase::Detach(const RefPtr<Q2D::Q2DParticleEntity>& particle) {
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    // An ended play-once effect left the screen on its own but is still in the stage's list.
    if (particle.IsValid() && stage != nullptr &&
        (particle->IsAttached() || stage->GetEntities().FindIndex(particle.Cast<Q2D::Q2DEntity>()) != -1)) {
        stage->RemoveEntity(particle.Cast<Q2D::Q2DEntity>());
    }
}

void HotSpotPropertyBase::CreateItemPlacedParticle() {
    itemPlacedParticle = MakeParticle(ConfigString("hotspot", "particle", "itemplaced"), 0.0f);
}

void HotSpotPropertyBase::StartMouseInParticle() {
    const Game::Entity* entity = GetEntity().Get();
    String effect = entity->HasAttr(Attr::ParticleOnMouseIn) ? entity->GetString(Attr::ParticleOnMouseIn) : String();
    // An empty or missing ParticleOnMouseIn attribute falls back to the configured mouse-in
    // effect.
    if (effect.IsEmpty()) effect = ConfigString("hotspot", "particle_mouse_in", "hotspot_over");
    mouseInParticle = MakeParticle(effect, 0.0f);
    mouseInParticle->positionMode = true;
}

void HotSpotPropertyBase::StartHintParticle() {
    hintParticle = MakeParticle(ConfigString("hotspot", "hintParticle", "hint_end_global"), HintLift);
}

// Hiding detaches the particle and, while the property is active, replaces it with a fresh one at
// the hotspot centre. After a drop moved it to the mouse position, this puts the next instance
// back at the centre.
void HotSpotPropertyBase::ShowItemPlacedParticle(bool show) {
    if (show) {
        Attach(itemPlacedParticle);
    } else if (itemPlacedParticle.IsValid()) {
        Detach(itemPlacedParticle);
        if (IsActive()) CreateItemPlacedParticle();
    }
}

void HotSpotPropertyBase::ShowMouseInParticle(bool show) {
    if (show) {
        Attach(mouseInParticle);
    } else if (mouseInParticle.IsValid()) {
        Detach(mouseInParticle);
        if (IsActive()) StartMouseInParticle();
    }
}

// Unlike the other two particles, the hint particle is not rebuilt on hide. OnHighLight builds a
// new one on each highlight.
void HotSpotPropertyBase::ShowHintParticle(bool show) {
    if (show) {
        Attach(hintParticle);
    } else {
        Detach(hintParticle);
    }
}

// --- messages -----------------------------------------------------------------------------------

void HotSpotPropertyBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // A linked entity keeps this property attached after the hotspot has gone.
    if (!IsActive() || !GetEntity().IsValid()) {
        Game::Property::HandleMessage(msg);
        return;
    }
    // MouseIn is taken only for this hotspot's own guid, while MouseOut is taken for any guid.
    // Both are ignored during an interface drag, so the hover particle stays unchanged while
    // dragging.
    if (msg->CheckId(Q2DInputFeature::MouseIn::Id)) {
        if (static_cast<const Q2DInputFeature::MouseIn*>(msg.Get())->guid == ownGuid && !isDraggingInInterface) OnMouseIn();
    } else if (msg->CheckId(Actions::SetVisible::Id)) {
        OnSetVisible();
    } else if (msg->CheckId(Q2DInputFeature::MouseOut::Id)) {
        if (!isDraggingInInterface) OnMouseOut();
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        const Guid& clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        if (clicked == ownGuid) {
            // A disabled hotspot answers a click on itself with the empty-click sound instead of
            // its message.
            if (IsEnabled()) {
                ShowClickMessage();
            } else {
                PlaySound(ConfigString("sounds", "empty_click", "click_empty_2"));
            }
        } else if (hasLink && clicked == linkGuid) {
            // The linked entity's own properties have handled this click already.
            RefPtr<Game::Entity> linked = EntityByGuid(linkGuid);
            if (linked.IsValid()) {
                // PositionStart true means the linked entity sits at its start, so the hotspot is
                // disabled and hidden. Anywhere else it is enabled and shown.
                ApplyLinkedState(!(linked->HasAttr(Attr::PositionStart) && linked->GetBool(Attr::PositionStart)));
            }
        }
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        const auto* enable = static_cast<const Actions::SetEnable*>(msg.Get());
        // Only SetEnable messages addressed to ownGuid reach OnSetEnable, which does nothing in
        // this class.
        if (enable->GetEntityGuid() == ownGuid) OnSetEnable(enable->state);
    } else if (msg->CheckId(Q2DInputFeature::Drop::Id)) {
        OnItemDropped(*static_cast<Q2DInputFeature::Drop*>(msg.Get()));
    } else if (msg->CheckId(Q2DGameFeature::WrongItemPlaced::Id)) {
        const auto* wrong = static_cast<const Q2DGameFeature::WrongItemPlaced*>(msg.Get());
        // Checking and then setting the handled flag keeps the sound and message from repeating if
        // the same message reaches this property again.
        if (!msg->Handled() && wrong->hotspotGuid == ownGuid) {
            PlaySound(ConfigString("sounds", "wrong_placed", "placed_wrong"));
            msg->SetHandled();
            ShowWrongPlacedMessage(*msg);
        }
    } else if (msg->CheckId(Q2DGameFeature::HotSpotFeeded::Id)) {
        PlayPlacedRightEffect(*static_cast<Q2DGameFeature::HotSpotFeeded*>(msg.Get()));
    } else if (msg->CheckId(Q2DGameFeature::FindItemsHotspot::Id)) {
        // A query already answered by another property is left alone, so the first hotspot that
        // claims the item keeps it.
        if (!msg->Handled()) AnswerFindItemsHotspot(*msg);
    } else if (msg->CheckId(Q2DGameFeature::HighLight::Id)) {
        OnHighLight(*msg);
    } else if (msg->CheckId(Q2DGameFeature::StartDragInInterface::Id)) {
        // The flag is set even when visibility stays unchanged, so mouse-in and mouse-out handling
        // stays suppressed for the whole drag.
        isDraggingInInterface = true;
        // Only enabled, unfed hotspots that still want items show their picture during a drag. The
        // stop branch hides the picture under the same test.
        if (IsEnabled() && !isFed && itemsToBeFed.Size() > 0) SetEntityVisible(true);
    } else if (msg->CheckId(Q2DGameFeature::StopDragInInterface::Id)) {
        isDraggingInInterface = false;
        if (IsEnabled() && !isFed && itemsToBeFed.Size() > 0) SetEntityVisible(false);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

// The visibility message goes only to this entity's own dispatcher and carries no guid, unlike the
// one ApplyLinkedState sends.
void HotSpotPropertyBase::SetEntityVisible(bool visible) {
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->visible = visible;
    GetEntity()->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

void HotSpotPropertyBase::OnSetEnable(bool) {}

void HotSpotPropertyBase::OnSetVisible() {}

// The mini-games partner sees every drop first. When it reports the drop as handled by a game, the
// hotspot does nothing more.
void HotSpotPropertyBase::OnItemDropped(Q2DInputFeature::Drop& msg) {
    Script::Partners::Send("MiniGamesManager", RefPtr<Messaging::Message>(&msg));
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) {
        if (games->IsDropHandledByGame()) return;
    }
    Game::Entity* entity = GetEntity().Get();
    const Guid item = msg.sourceGuid;
    RefPtr<Game::Entity> dragged = EntityByGuid(item);
    Guid container;
    // Without a dragged entity or its Container attribute, the container guid stays default and
    // can match no wanted entry.
    if (dragged.IsValid() && dragged->HasAttr(Attr::Container)) container = dragged->GetGuid(Attr::Container);

    // A drop aimed at another entity is refused. The resulting WrongItemPlaced names that target,
    // so only a hotspot with that guid plays the wrong sound and shows the message.
    if (msg.targetGuid != ownGuid) {
        RejectDroppedItem(msg);
        return;
    }
    // An item is wanted when its own guid or its container's guid is listed. Dropping an item that
    // is already placed again is refused.
    const bool wanted = Contains(itemsToBeFed, item) || Contains(itemsToBeFed, container);
    if (!wanted || Contains(itemsAlreadyFed, item)) {
        RejectDroppedItem(msg);
        return;
    }
    itemsAlreadyFed.Append(item);
    // The container counts as placed only when this hotspot wants it.
    const bool containerPlaced = container.IsValid() && Contains(itemsToBeFed, container);
    if (containerPlaced) itemsAlreadyFed.Append(container);
    // The placed list is written back only when the attribute exists on the entity, so it survives
    // saving only for entities that declare it.
    if (entity->HasAttr(Attr::ItemsAlreadyFeeded)) entity->SetString(Attr::ItemsAlreadyFeeded, JoinGuidList(itemsAlreadyFed));

    const Guid hotspot = entity->HasAttr(Attr::Guid) ? entity->GetGuid(Attr::Guid) : Guid();
    // Completion is judged by count. For example, with wanted {A,B} and placed {A}, dropping B
    // gives 2 == 2, and the hotspot becomes fed.
    if (itemsAlreadyFed.Size() == itemsToBeFed.Size()) {
        isFed = true;
        if (entity->HasAttr(Attr::HotSpotFeeded)) entity->SetBool(Attr::HotSpotFeeded, true);
        RefPtr<Actions::SetEnable> disable = Actions::SetEnable::Create();
        disable->SetTarget(hotspot);
        disable->state = false;
        // The disable is routed through the entity's own dispatcher, so every property on the
        // entity, including this one, receives it.
        entity->GetDispatcher()->HandleMessage(disable.Cast<Messaging::Message>());
    }
    // The Drop is marked handled only on acceptance; every refused drop returned earlier without
    // setting it.
    msg.SetHandled();

    auto announce = [&](const Guid& placed) {
        RefPtr<Q2DGameFeature::HotSpotFeeded> fed = Q2DGameFeature::HotSpotFeeded::Create();
        fed->hotspotGuid = hotspot;
        fed->itemGuid = placed;
        // The lambda reads itemsAlreadyFed at call time, so both announcements carry the list with
        // the container already appended.
        fed->fedItems = itemsAlreadyFed;
        Script::Partners::Send("InventoryManager", fed.Cast<Messaging::Message>());
        entity->GetDispatcher()->HandleMessage(fed.Cast<Messaging::Message>());
    };
    announce(item);
    // Only a placed container is announced: the inventory takes every announced item away.
    if (containerPlaced) announce(container);

    // The item is used: it leaves the pointer, so the pointer is no longer the ring and the
    // next click reaches the scene.
    Q2D::ScenePartners::Get()->ClearCursorItem();
    // Deletion is skipped when no scene entity carries the item guid.
    if (dragged.IsValid()) EntityManager::Instance()->DeleteEntityDelayed(dragged);

    // The mouse position is read before the particle is rebuilt. The rebuild puts the particle at
    // the centre, and only with UseParticle true is it then moved to the mouse and attached.
    const float2 mouse = MousePosition();
    ShowItemPlacedParticle(false);
    if (entity->HasAttr(Attr::UseParticle) && entity->GetBool(Attr::UseParticle) && itemPlacedParticle.IsValid()) {
        matrix44 at;
        at.set_position(float4(mouse.x(), mouse.y(), PlacedParticleDepth, 1.0f));
        itemPlacedParticle->SetTransform(at);
        itemPlacedParticle->dirty = true;
        ShowItemPlacedParticle(true);
    }
}

// A fresh WrongItemPlaced with a cleared handled flag goes to the hotspot's own dispatcher, where
// the matching hotspot branch plays the sound and message. The dragged entity then receives
// StopDrag.
void HotSpotPropertyBase::RejectDroppedItem(const Q2DInputFeature::Drop& msg) {
    RefPtr<Q2DGameFeature::WrongItemPlaced> wrong = Q2DGameFeature::WrongItemPlaced::Create();
    wrong->itemGuid = msg.sourceGuid;
    wrong->hotspotGuid = msg.targetGuid;
    wrong->ClearHandled();
    RefPtr<Q2DGameFeature::WrongItemPlaced> toInventory = Q2DGameFeature::WrongItemPlaced::Create();
    Script::Partners::Send("InventoryManager", toInventory.Cast<Messaging::Message>());
    GetEntity()->GetDispatcher()->HandleMessage(wrong.Cast<Messaging::Message>());
    RefPtr<Game::Entity> dragged = EntityByGuid(msg.sourceGuid);
    if (dragged.IsValid()) {
        RefPtr<Q2DInputFeature::StopDrag> stop = Q2DInputFeature::StopDrag::Create();
        dragged->GetDispatcher()->HandleMessage(stop.Cast<Messaging::Message>());
    }
}

// The DontUseWrongPlacedMessage attribute or the message's suppressMessage flag skips the text.
// The caller has already played the wrong-placed sound by then.
void HotSpotPropertyBase::ShowWrongPlacedMessage(const Messaging::Message& msg) {
    const Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::DontUseWrongPlacedMessage) && entity->GetBool(Attr::DontUseWrongPlacedMessage)) return;
    if (static_cast<const Q2DGameFeature::WrongItemPlaced&>(msg).suppressMessage) return;
    const String text = entity->HasAttr(Attr::MessageOnWrongPlaced) ? entity->GetString(Attr::MessageOnWrongPlaced) : String();
    Guid textId;
    float2 at(0.0f, 0.0f);
    String tail;
    // A text with fewer than four fields or an invalid first guid is only logged, and no window
    // appears.
    if (!SplitPlacedMessage(text, textId, at, tail) || !textId.IsValid()) {
        DebugOut("Default message ONWRONGPLACED not set for hotspot: %s\n", EntityName().AsCharPtr());
        return;
    }
    if (auto* windows = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager")) {
        windows->ShowMessageAt(textId, at, tail, String());
    }
}

// In EasyMode, a non-empty MessageOnClickEasy replaces MessageOnClick. An empty result returns
// before the info sound.
void HotSpotPropertyBase::ShowClickMessage() {
    const Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::DontUseOnClickMessage) && entity->GetBool(Attr::DontUseOnClickMessage)) return;
    const bool easyMode = GlobalAttrsManager::HasInstance() && GlobalAttrsManager::Instance()->HasAttr(Attr::GameMode) &&
                          GlobalAttrsManager::Instance()->GetString(Attr::GameMode) == "EasyMode";
    String message = entity->HasAttr(Attr::MessageOnClick) ? entity->GetString(Attr::MessageOnClick) : String();
    if (easyMode && entity->HasAttr(Attr::MessageOnClickEasy) && !entity->GetString(Attr::MessageOnClickEasy).IsEmpty()) {
        message = entity->GetString(Attr::MessageOnClickEasy);
    }
    if (message.IsEmpty()) return;
    auto* windows = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager");
    const Array<String> fields = message.Tokenize(";", ' ');
    // Two or more fields take the positioned form, with the tail lower-cased. A single field is a
    // bare text guid, shown with 0 as the second argument.
    if (fields.Size() > 1) {
        Guid textId;
        float2 at(0.0f, 0.0f);
        String tail;
        // A message of two or three fields counts as not set.
        if (SplitPlacedMessage(message, textId, at, tail) && textId.IsValid() && windows != nullptr) {
            tail.ToLower();
            windows->ShowMessageAt(textId, at, tail, String());
        }
    } else if (fields.Size() == 1) {
        Guid textId;
        textId = fields[0];
        if (textId.IsValid() && windows != nullptr) windows->ShowMessage(textId, 0.0f);
    }
    // The info sound plays whenever a message text is set, even when no window partner exists or
    // the guid is invalid.
    PlaySound("info");
}

// The sound plays only for new placements; OnLoad replays carry isNew false. The handled flag
// stops a second play when the same message is dispatched again.
void HotSpotPropertyBase::PlayPlacedRightEffect(Q2DGameFeature::HotSpotFeeded& msg) {
    if (msg.Handled()) return;
    if (msg.isNew) PlaySound(ConfigString("sounds", "right_placed", "placed_right"));
    msg.SetHandled();
}

// The hotspot claims the item when it is enabled, wants the item and has not yet got it, and
// writes its own guid into the query. Otherwise the handled flag is cleared, so another hotspot's
// property can still answer.
void HotSpotPropertyBase::AnswerFindItemsHotspot(Messaging::Message& msg) {
    auto& query = static_cast<Q2DGameFeature::FindItemsHotspot&>(msg);
    if (IsEnabled() && Contains(itemsToBeFed, query.itemGuid) && !Contains(itemsAlreadyFed, query.itemGuid)) {
        query.hotspotGuid = GetEntity()->HasAttr(Attr::Guid) ? GetEntity()->GetGuid(Attr::Guid) : Guid();
        msg.SetHandled();
    } else {
        msg.ClearHandled();
    }
}

// A disabled hotspot leaves the message unhandled. An enabled one restarts the hint by detaching
// the old particle and attaching a newly built one.
void HotSpotPropertyBase::OnHighLight(Messaging::Message& msg) {
    if (!IsEnabled()) return;
    msg.SetHandled();
    ShowHintParticle(false);
    StartHintParticle();
    ShowHintParticle(true);
}

// A fed hotspot, or one without UseMouseInParticle, only logs the event.
void HotSpotPropertyBase::OnMouseIn() {
    if (!isFed && useMouseInParticle) {
        ShowMouseInParticle(true);
        mouseInState = 1.0f;
    }
    DebugOut("HOTSPOT - %s is mouse in\n", EntityName().AsCharPtr());
}

// Does not hide the particle itself. OnBeginFrame hides it once the effect ends or the hotspot is
// disabled.
void HotSpotPropertyBase::OnMouseOut() { mouseInState = 0.0f; }

// --- frames and the link ------------------------------------------------------------------------

void HotSpotPropertyBase::OnBeginFrame() {
    if (itemPlacedParticle.IsValid() && itemPlacedParticle->IsFinished()) ShowItemPlacedParticle(false);
    if (hintParticle.IsValid() && hintParticle->IsFinished()) ShowHintParticle(false);
    const bool mouseInEnded = mouseInParticle.IsValid() && mouseInParticle->IsFinished();
    // When the mouse-in effect has ended or the hotspot is disabled, state 0 hides the particle
    // and returns to -1. State 1 hides the particle, which rebuilds it, and shows it again, so the
    // effect loops while the mouse stays over the hotspot.
    if (mouseInEnded || !IsEnabled()) {
        if (mouseInState == 0.0f) {
            ShowMouseInParticle(false);
            mouseInState = -1.0f;
        } else if (mouseInState == 1.0f && useMouseInParticle) {
            ShowMouseInParticle(false);
            ShowMouseInParticle(true);
        }
    }
    // The mouse-in particle is re-centred every frame, so it follows the hotspot when the entity
    // moves.
    if (mouseInParticle.IsValid()) PlaceAtCentre(mouseInParticle.Get(), 0.0f);
    // Attachment is retried each frame until the linked entity exists, then done once. AttachPort
    // lets this property receive the linked entity's messages, such as its clicks.
    if (hasLink && !isLinkAttached) {
        RefPtr<Game::Entity> linked = EntityByGuid(linkGuid);
        if (linked.IsValid()) {
            linked->GetDispatcher()->AttachPort(RefPtr<Messaging::Port>(this));
            isLinkAttached = true;
            ApplyLinkedState(!(linked->HasAttr(Attr::PositionStart) && linked->GetBool(Attr::PositionStart)));
        }
    }
}

// Does nothing when the current level counts any mini-games. Otherwise it sends SetEnable and a
// SetVisibilityMsg with the same state, both addressed to ownGuid, through the entity's
// dispatcher.
void HotSpotPropertyBase::ApplyLinkedState(bool state) {
    if (!GetEntity().IsValid()) return;
    if (auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager")) {
        const String level = BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
        if (games->CountGamesOfLevel(level) > 0) return;
    }
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(ownGuid);
    enable->state = state;
    GetEntity()->GetDispatcher()->HandleMessage(enable.Cast<Messaging::Message>());
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    show->visible = state;
    show->guid = ownGuid;
    GetEntity()->GetDispatcher()->HandleMessage(show.Cast<Messaging::Message>());
}
