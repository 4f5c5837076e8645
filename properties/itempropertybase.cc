/*
 * Gives a collectable scene item its click behaviour. A click on its own guid while enabled
 * forwards the click to the interface partner, plays the found sound and hands the entity to the
 * inventory partner; a click while disabled plays the empty-click sound. With a Link, the item
 * attaches to the linked entity's dispatcher on the first frame that entity exists. From then on,
 * the item is enabled and shown only while that entity is away from its start position.
 */
#include "properties/itempropertybase.h"

#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/categorymanager.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/giveitem.h"
#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "script/actions/setenable.h"
#include "script/conditions/placementsound.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "script/partners/inventorypartner.h"
#include "script/partners/minigamespartner.h"

ItemPropertyBase::ItemPropertyBase() : hasLink(false), linkAttached(false) {}

ItemPropertyBase::~ItemPropertyBase() = default;

void ItemPropertyBase::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DGameFeature::SetMovableState::Id);
    RegisterMessage(Q2DGameFeature::GiveItem::Id);
    Game::Property::RegisterAcceptedMessages();
}

void ItemPropertyBase::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    // Without a category manager, only the base attributes are declared.
    CategoryManager* categories = CategoryManager::Instance();
    if (categories == nullptr) return;
    categories->AddAttr(Attr::Q2DItemBigGraphics);
    categories->AddAttr(Attr::Q2DItemGlowGraphics);
    categories->AddAttr(Attr::Q2DItemPictoGraphics);
    categories->AddAttr(Attr::Q2DItemPosition);
    categories->AddAttr(Attr::Q2DItemRotation);
    categories->AddAttr(Attr::Q2DItemScale);
}

void ItemPropertyBase::RegisterFrameCallbacks() { GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame); }

void ItemPropertyBase::OnActivate() {
    Game::Property::OnActivate();
    const Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Link)) {
        linkGuid = entity->GetGuid(Attr::Link);
        if (linkGuid.IsValid()) hasLink = true;
    }
    // ownGuid is matched against every Clicked message, both here and in the cheat shortcut.
    ownGuid = entity->GetGuid(Attr::Guid);
}

void ItemPropertyBase::OnDeactivate() { Game::Property::OnDeactivate(); }

void ItemPropertyBase::OnRenderDebug() {}

void ItemPropertyBase::OnBeginFrame() {
    const Game::Entity* entity = GetEntity().Get();
    auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    // The shortcut needs cheats on, the item enabled and a non-empty Q2DGraphics attribute, so
    // disabled or picture-less items cannot be taken this way.
    if (ui != nullptr && ui->IsCheatsEnabled() && entity->HasAttr(Attr::Q2DEnabled) &&
        entity->GetBool(Attr::Q2DEnabled) && entity->HasAttr(Attr::Q2DGraphics) &&
        !entity->GetString(Attr::Q2DGraphics).IsEmpty() && Input::InputServer::HasInstance()) {
        const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
        if (keyboard.IsValid() && keyboard->KeyWentDown(Input::Key::I)) {
            // Developer shortcut: taken exactly as by a click.
            RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
            click->guid = ownGuid;
            click->inInterface = false;
            GetEntity()->GetDispatcher()->HandleMessage(click.Cast<Messaging::Message>());
            // The simulated click can hand the item to the inventory, after which the property may
            // have no entity, so the frame stops there.
            if (!HasEntity()) return;
        }
    }

    // The link is attached at most once. Until the linked entity exists, the lookup repeats every
    // frame.
    if (linkAttached || !hasLink || !EntityManager::HasInstance()) return;
    RefPtr<Game::Entity> linked = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, linkGuid));
    if (!linked.IsValid()) return;
    linked->GetDispatcher()->AttachPort(this);
    linkAttached = true;
    // PositionStart true means the linked entity is at its start, so the item is hidden and
    // disabled. Anywhere else it is shown and enabled.
    SetItemVisible(!(linked->HasAttr(Attr::PositionStart) && linked->GetBool(Attr::PositionStart)));
}

// Re-reads the linked entity's PositionStart after a click on it, and does nothing while that
// entity is missing.
void ItemPropertyBase::FollowLinkedEntity() {
    if (!EntityManager::HasInstance()) return;
    RefPtr<Game::Entity> linked = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, linkGuid));
    if (!linked.IsValid()) return;
    SetItemVisible(!(linked->HasAttr(Attr::PositionStart) && linked->GetBool(Attr::PositionStart)));
}

void ItemPropertyBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        const Guid clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        if (clicked == ownGuid && HasEntity()) {
            RefPtr<Game::Entity> entity = GetEntity();
            if (entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled)) {
                // The original click message is forwarded unchanged to the interface partner
                // before the entity is handed to the inventory.
                Script::Partners::Send("InterfaceManager", msg);
                PlayFoundEffect();
                if (auto* inventory = Script::Partners::FindAs<Script::InventoryPartner>("InventoryManager")) {
                    inventory->TakeItem(entity);
                }
            } else {
                Conditions::PlayPlacementSound("click_empty_2", "empty_click");
            }
        } else if (hasLink && clicked == linkGuid) {
            // The linked entity's own properties have handled the click already.
            FollowLinkedEntity();
        }
    } else if (msg->CheckId(Q2DGameFeature::SetMovableState::Id)) {
        // Only linked items follow SetMovableState, taking its state directly as both enabled and
        // visible.
        if (hasLink && HasEntity()) SetItemVisible(static_cast<const Q2DGameFeature::SetMovableState*>(msg.Get())->state);
    } else if (msg->CheckId(Q2DGameFeature::GiveItem::Id)) {
        OnGiveItem();
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void ItemPropertyBase::PlayFoundEffect() { Conditions::PlayPlacementSound("item_found", "part_found_effect"); }

void ItemPropertyBase::OnGiveItem() {}

// Enable and visibility always change together, both addressed to ownGuid. The messages are
// dispatched only while the property still has an entity.
void ItemPropertyBase::SetItemVisible(bool visible) {
    auto* games = Script::Partners::FindAs<Script::MiniGamesPartner>("MiniGamesManager");
    if (games != nullptr && BaseGameFeatureUnit::HasInstance() &&
        games->CountGamesOfLevel(BaseGameFeatureUnit::Instance()->GetCurrentLevel()) > 0) {
        return;  // the level's mini-game owns the visibility of its items
    }
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(ownGuid);
    enable->state = visible;
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    show->visible = visible;
    show->faded = false;
    show->guid = ownGuid;
    if (!HasEntity()) return;
    GetEntity()->GetDispatcher()->HandleMessage(enable.Cast<Messaging::Message>());
    GetEntity()->GetDispatcher()->HandleMessage(show.Cast<Messaging::Message>());
}
