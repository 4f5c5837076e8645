/*
 * Runs a hidden-object minigame whose items stay transparent until the pointer nears them.
 * LoadFromDb builds a found flag per item and the list still to find, Prepare reads the
 * configuration and creates the radar emitters, and Start shows the remaining items at alpha zero
 * and hides the level's ordinary items and hotspots. Each OnFrame finds the items' entities again
 * only when the world's entity count changes, and re-reads an item only when its attribute table
 * was written. It sends colour, visibility and emitter moves only when they change. A click on a
 * remaining item deletes its entity and sets its flag, and when every flag is set the game closes
 * and finishes.
 */
#include "minigames/invisibleitems.h"

#include <cmath>

#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/configmanagerbase.h"
#include "game/entitymanager.h"
#include "managers/cursormanager.h"
#include "game/messages/q2dgamefeature/debugshow.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/setinventory.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/hominigame.h"
#include "properties/worldstage.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/q2dparticleentity.h"
#include "scene2d/q2dstage.h"
#include "scene2d/scenepartners.h"
#include "script/actions/setenable.h"
#include "script/partners.h"
#include "script/partners/cursorpartner.h"
#include "script/partners/interfacepartner.h"

VANTRIS_IMPLEMENT_CLASS(InvisibleItems, "CLEV", MiniGame)

namespace {

constexpr float DefaultRange = 200.0f;
constexpr float RadarDepth = 200000.0f;  // in front of everything

// Looks the configuration manager up through the script partners on each call; null when it is
// absent or of another type.
ConfigManagerBase* Config() { return dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager")); }

// False when there is no configuration manager, so callers that check HasKey first can then call
// Config() without a null check.
bool HasKey(const char* key) {
    ConfigManagerBase* config = Config();
    return config != nullptr && config->HasAttr(InvisibleItems::ConfigSection, key);
}

// Null when there is no database server or it has no game database; callers check IsValid before
// querying.
RefPtr<Db::Database> InvisibleItemsWorld() {
    Db::DbServer* server = Db::DbServer::Instance();
    return server != nullptr && server->HasGameDatabase() ? server->GetGameDatabase() : RefPtr<Db::Database>();
}

// An empty name when the feature unit does not exist.
String InvisibleItemsLevel() {
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

// Hands the message straight to the entity's own dispatcher, not through the script partners.
void SendToItem(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) { entity->GetDispatcher()->HandleMessage(msg); }

}  // namespace

// trackedEntityCount -1, NaN radar coordinates and placedParticles -1 make the first frame find
// the items and place the emitters.
InvisibleItems::InvisibleItems()
    : cursorOffset(0.0f, 0.0f, 0.0f, 0.0f),
      shownParticles(0),
      particleCount(10),
      trackedEntityCount(-1),
      range(DefaultRange),
      radarX(NAN),
      radarY(NAN),
      placedParticles(-1),
      underIsSwitchSpot(false),
      cursorPartner(nullptr),
      cursorManagerSeen(nullptr),
      cursorLookedUp(false),
      inventoryPending(false) {}

// Detaches any emitters still on the stage.
InvisibleItems::~InvisibleItems() { ClearRadarParticles(); }

// --- the stored state -----------------------------------------------------------------------

int32_t InvisibleItems::CountFound() const {
    // Counts the true flags; an empty map gives 0.
    int32_t found = 0;
    for (int32_t i = 0; i < foundItems.Size(); i++) found += foundItems.ValueAtIndex(i) ? 1 : 0;
    return found;
}

// Pairs follow the map's key order. For example, item A found and B not gives "A;1;B;0", then ";"
// and the hidden entities' text when there is any.
String InvisibleItems::FoundItemsToString() const {
    String text;
    for (int32_t i = 0; i < foundItems.Size(); i++) {
        if (i > 0) text.Append(";");
        text.Append(foundItems.KeyAtIndex(i).AsString());
        text.Append(foundItems.ValueAtIndex(i) ? ";1" : ";0");
    }
    // The entities hidden at the start follow, so a game saved while running still puts
    // them back when it ends after a reload.
    const String hidden = HiddenItemsToString();
    if (!hidden.IsEmpty()) text.Append(text.IsEmpty() ? hidden : ";" + hidden);
    return text;
}

void InvisibleItems::ParseFoundItems(const String& text) {
    // The text alternates a GUID and its flag, so the pieces are read two at a time.
    const Array<String> pieces = text.Tokenize(";", ' ');
    // With an odd count, the loop condition below drops the last piece.
    if (pieces.Size() % 2 != 0) {
        Warning("InvisibleItems '%s': ItemsState has a piece without its flag; it is ignored.\n", name.AsCharPtr());
    }
    for (int32_t i = 0; i + 1 < pieces.Size(); i += 2) {
        const Guid id = Guid::FromString(pieces[i]);
        // Only "1" counts as found; any other flag text reads as not found.
        const bool flag = pieces[i + 1] == "1";
        // A GUID that is one of this game's items updates its flag. Any other valid GUID is an
        // entity the game hid, added once to hiddenItems with its flag.
        const int32_t index = foundItems.FindIndex(id);
        if (index != -1) {
            foundItems.ValueAtIndex(index) = flag;
        } else if (id.IsValid()) {
            if (!hiddenItems.Contains(id)) hiddenItems.Add(id, flag);
        } else {
            Warning("InvisibleItems '%s': ItemsState piece '%s' is not a GUID; skipped.\n", name.AsCharPtr(),
                    pieces[i].AsCharPtr());
        }
    }
}

void InvisibleItems::Save() { SaveWithItemsState(FoundItemsToString()); }

void InvisibleItems::LeaveLevel() {
    ClearRadarParticles();
    ForgetTrackedItems();
}

void InvisibleItems::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    // Every listed item starts unfound, and duplicates are added once.
    const Array<Guid> items = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < items.Size(); i++) {
        if (!items[i].IsValid()) {
            Warning("InvisibleItems '%s': an entry of Items is not a GUID; skipped.\n", name.AsCharPtr());
            continue;
        }
        // Every item has its flag, also when a stored text lacks it, so the win counts it.
        if (!foundItems.Contains(items[i])) foundItems.Add(items[i], false);
    }
    // The game's level text is split on ";" into the levels IsOnLevel accepts.
    const Array<String> pieces = gameLevel.Tokenize(";", ' ');
    for (int32_t i = 0; i < pieces.Size(); i++) itemLevels.Append(pieces[i]);
    // Stored flags are applied after every item has its false entry, so an item missing from the
    // stored text stays unfound.
    ParseFoundItems(reader->GetString(Attr::ItemsState));
    // Items found before the save have left the world; only the others are looked for.
    for (int32_t i = 0; i < items.Size(); i++) {
        const int32_t index = foundItems.FindIndex(items[i]);
        // Keeps the Items order and skips duplicates, so remainingItems holds each unfound item
        // exactly once.
        if (index != -1 && !foundItems.ValueAtIndex(index) && remainingItems.FindIndex(items[i]) == -1) {
            remainingItems.Append(items[i]);
        }
    }
    isLoaded = true;
}

// --- the operations the manager drives ------------------------------------------------------

bool InvisibleItems::IsOnLevel(const String& levelName) const { return itemLevels.FindIndex(levelName) != -1; }

void InvisibleItems::Prepare() {
    if (ConfigManagerBase* config = Config()) {
        // Each key overrides its default only when present.
        if (HasKey("particlesnum")) particleCount = config->GetInt(ConfigSection, "particlesnum");
        if (HasKey("cursorname")) cursorName = config->GetString(ConfigSection, "cursorname");
        if (HasKey("cursoroffset")) cursorOffset = config->GetFloat4(ConfigSection, "cursoroffset");
        if (HasKey("itemfound_effect")) itemFoundEffect = config->GetString(ConfigSection, "itemfound_effect");
    }
    // A negative configured count becomes 0, so no emitters are created.
    if (particleCount < 0) particleCount = 0;
    // The range and cursor partner must be set before any frame measures distances.
    ReadFrameSettings();
    CreateRadarParticles();
}

void InvisibleItems::Close() {
    // Clears a pending secondary-inventory request so a later frame does not send it.
    inventoryPending = false;
    ClearRadarParticles();
    remainingItems.Clear();
    ForgetTrackedItems();
    if (!cursorName.IsEmpty()) SendCursor("default", 0, 0);
    // Nothing is written here. A game is closed by its win and by a script's finish (the
    // manager's FinishGame), and every later save of the world writes the finished game
    // (needsSave); or when the managers are reset or let go, after the save that left its
    // level. A row written now would reach the file outside any save.
}

// Running before anything else, so hint messages are honoured from now on.
void InvisibleItems::Start() {
    state = Running;
    // Whatever the UI holds on the pointer is dropped before the game's own cursor is set.
    if (CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->GetCursorItem().IsValid()) {
        CoreUI::UIManager::Instance()->ClearCursorItem();
    }
    if (!cursorName.IsEmpty()) SendCursor(cursorName, int(cursorOffset.x()), int(cursorOffset.y()));
    // Each remaining item with an entity is made visible, enabled and then set to alpha 0, so it
    // can be clicked while it cannot be seen.
    for (int32_t i = 0; i < remainingItems.Size(); i++) {
        RefPtr<Game::Entity> entity = EntityOf(remainingItems[i]);
        if (!entity.IsValid()) continue;
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        show->visible = true;
        show->guid = remainingItems[i];
        SendToItem(entity.Get(), show.Cast<Messaging::Message>());
        RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
        enable->SetTarget(remainingItems[i]);
        enable->state = true;
        SendToItem(entity.Get(), enable.Cast<Messaging::Message>());
        RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
        // Alpha 0 here is the start point that the frames raise as the pointer nears the item.
        colour->colour = float4(1.0f, 1.0f, 1.0f, 0.0f);
        SendToItem(entity.Get(), colour.Cast<Messaging::Message>());
    }
    // The items' entities and sent values are forgotten, so the next frame finds them and sends
    // every value anew.
    ForgetTrackedItems();
    ReadFrameSettings();
    SendInventory("Secondary");
    // A game started again keeps its level list as it was split the first time.
    if (levels.Size() == 0) SplitLevels();
    HideCategoryItems("Item");
    HideCategoryItems("HotSpot");
}

void InvisibleItems::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        // The click is handled without marking the message handled.
        OnClicked(static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid);
    } else if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
        // The hint is marked handled only while running and only when one was actually shown,
        // otherwise it stays unhandled.
        if (state == Running && ShowHint()) msg->SetHandled();
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
}

void InvisibleItems::OnClicked(const Guid& item) {
    const int32_t index = remainingItems.FindIndex(item);
    // Clicks on anything but a remaining item are ignored, including items already found.
    if (index == -1) return;
    if (!itemFoundEffect.IsEmpty()) {
        RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
        effect->name = itemFoundEffect;
        // The found effect goes to the sound manager only when one is configured.
        Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
    }
    RefPtr<Game::Entity> entity = EntityOf(item);
    if (entity.IsValid()) {
        // The delayed delete leaves the entity in the world for the rest of the current
        // processing.
        EntityManager::Instance()->DeleteEntityDelayed(entity);
    } else {
        Warning("InvisibleItems '%s': found item %s has no entity.\n", name.AsCharPtr(), item.AsString().AsCharPtr());
    }
    // Both lists share an index, so erasing the same position keeps them parallel; when
    // trackedItems is shorter, the size check in OnFrame finds the items again.
    remainingItems.EraseIndex(index);
    if (index < trackedItems.Size()) trackedItems.EraseIndex(index);
    const int32_t found = foundItems.FindIndex(item);
    if (found != -1) foundItems.ValueAtIndex(found) = true;
    // Won when every flag is set. Close runs first to drop the radar and the pointer, then Finish
    // restores the level.
    if (CountFound() == foundItems.Size()) {
        Close();
        Finish();
    }
}

void InvisibleItems::OnFrame() {
    // The pending request is sent before the pause check, so it goes out even while the pause
    // screen is shown.
    if (inventoryPending) {
        inventoryPending = false;
        SendInventory("Secondary");
    }
    Q2D::ScenePartners* scene = Q2D::ScenePartners::Get();
    // While paused nothing below runs, so the items keep their alpha and the emitters stay where
    // they are.
    if (scene->IsPauseScreenShown()) return;
    DebugShowItems();
    // Without an entity manager the count is 0. The items are found again whenever the count or
    // the list sizes differ, for example after a click removed one.
    const int32_t entityCount = EntityManager::HasInstance() ? EntityManager::Instance()->GetNumEntitiesById() : 0;
    if (entityCount != trackedEntityCount || trackedItems.Size() != remainingItems.Size()) FindTrackedItems(entityCount);
    Q2D::ScenePartners::Mouse mouse;
    scene->GetMouse(mouse);
    const Game::Entity* under =
        Q2DInputManager::HasInstance() ? Q2DInputManager::Instance()->GetUnderMouse().Get() : nullptr;
    // The category is compared when the thing under the pointer changes (held, so that
    // another entity cannot take its place unnoticed).
    if (under != underMouse.Get()) {
        // Holding a reference to the entity keeps it alive, so a new entity at the same address
        // cannot match it.
        underMouse = const_cast<Game::Entity*>(under);
        underIsSwitchSpot = under != nullptr && under->GetCategory() == "SwitchSpot";
    }
    // Over a switch spot or the interface the radar is silent and the items keep their alpha.
    const bool measure = !underIsSwitchSpot && !IsPointerOverInterface();
    // Starts at the range, so when no enabled item is nearer, EmittersFor gets nearest == range
    // and shows none.
    float nearest = range;
    // One pass over the items: their values read again where their table was written, the
    // distance and alpha, and only the item under the pointer shown; sent when changed.
    for (int32_t i = 0; i < trackedItems.Size(); i++) {
        TrackedItem& item = trackedItems[i];
        Game::Entity* entity = item.entity.Get();
        if (entity == nullptr) continue;
        // An entity that left the world counts as none, as a lookup would find none.
        if (!entity->IsActive()) {
            item.entity = nullptr;
            continue;
        }
        const Attr::AttributeTable* table = entity->GetValueTable().Get();
        // Re-read when the entity has no table, has a different table, or its table's write count
        // moved since the last read.
        if (table == nullptr || table != item.table || table->GetWriteCount() != item.seenWrites) ReadItem(item);
        // Disabled items keep their alpha and take no part in the nearest distance.
        if (measure && item.enabled) {
            const float d = std::hypot(mouse.x - item.centreX, mouse.y - item.centreY);
            if (d < nearest) nearest = d;
            const float alpha = AlphaFor(d);
            if (alpha != item.sentAlpha) {
                item.sentAlpha = alpha;
                RefPtr<Q2DGraphicsFeature::SetColour> colour = Q2DGraphicsFeature::SetColour::Create();
                colour->colour = float4(1.0f, 1.0f, 1.0f, alpha);
                SendToItem(entity, colour.Cast<Messaging::Message>());
            }
        }
        // Sent when the entity's flag (or, without one, the last message) differs.
        const bool visible = entity == under;
        // An entity with the Q2DVisible flag is compared with that flag; without it, with the last
        // visibility sent.
        const bool current = item.hasVisible ? item.visible : item.sentVisible == 1;
        // Skips only a value already known. With no flag and nothing sent yet (-1), the state is
        // sent even when it matches.
        if (visible == current && (item.hasVisible || item.sentVisible != -1)) continue;
        item.sentVisible = visible ? 1 : 0;
        item.visible = visible;
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> visibility = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        visibility->visible = visible;
        SendToItem(entity, visibility.Cast<Messaging::Message>());
    }
    // Over a switch spot or the interface no emitters are shown.
    shownParticles = measure ? EmittersFor(particleCount, nearest, range) : 0;
    UpdateRadar(mouse);
}

void InvisibleItems::OnLevelLoaded() {
    if (CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->GetCursorItem().IsValid()) {
        CoreUI::UIManager::Instance()->ClearCursorItem();
    }
    if (HasKey("cursorname")) cursorName = Config()->GetString(ConfigSection, "cursorname");
    // The level's entities are new: found again, and everything sent anew.
    ForgetTrackedItems();
    ForgetRadarPlace();
    ReadFrameSettings();
    // The radar and the game's pointer appear only on the game's own levels, and elsewhere the
    // emitters are removed.
    if (IsOnLevel(InvisibleItemsLevel())) {
        CreateRadarParticles();
        if (!cursorName.IsEmpty()) SendCursor(cursorName, int(cursorOffset.x()), int(cursorOffset.y()));
    } else {
        ClearRadarParticles();
    }
    // The inventory is deferred to the next frame.
    inventoryPending = true;
}

void InvisibleItems::Finish() {
    // Cleared first so no deferred secondary request remains once the quest inventory is sent.
    inventoryPending = false;
    MiniGame::Finish();
    ClearRadarParticles();
    RestoreCategoryItems("Item");
    RestoreCategoryItems("HotSpot");
    SendInventory("Quest");
}

// --- the radar ------------------------------------------------------------------------------

int32_t InvisibleItems::EmittersFor(int32_t count, float nearest, float range) {
    // A zero or negative range shows no emitters and avoids dividing by zero.
    if (range <= 0.0f) return 0;
    // The fraction is truncated toward zero. With count 10, range 200 and nearest 50: 10 -
    // int(2.5) = 8. With nearest 200: 10 - 10 = 0.
    int32_t shown = count - int32_t(float(count) * nearest / range);
    // An item right under the pointer (nearest 0) gives count, which is lowered by one, so at most
    // count - 1 emitters show.
    if (shown == count) shown = count - 1;
    return shown < 0 ? 0 : shown;
}

float InvisibleItems::AlphaFor(float distance) {
    // Fully opaque up to 5 units from the centre and fully transparent from 75 on; at 40, t is 0.5
    // and so is the alpha.
    float t = (distance - 5.0f) / 70.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return 1.0f - t;
}

void InvisibleItems::CreateRadarParticles() {
    // Existing emitters are kept, so repeated calls from Prepare and level loads create them once.
    if (radarParticles.Size() > 0) return;
    ForgetRadarPlace();
    String effect("radar");
    if (HasKey("radar")) effect = Config()->GetString(ConfigSection, "radar");
    // Emitters are created unattached; UpdateRadar attaches and places them.
    for (int32_t i = 0; i < particleCount; i++) {
        RefPtr<Q2D::Q2DParticleEntity> particle = Q2D::Q2DParticleEntity::Create();
        particle->repeat = true;
        particle->positionMode = true;
        particle->SetEffectName(effect);
        radarParticles.Append(particle);
    }
}

void InvisibleItems::ClearRadarParticles() {
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    for (int32_t i = 0; i < radarParticles.Size(); i++) {
        // Only attached emitters are removed, and only when a world stage exists; the list is
        // emptied in any case.
        if (stage != nullptr && radarParticles[i]->IsAttached()) stage->RemoveEntity(radarParticles[i].Cast<Q2D::Q2DEntity>());
    }
    radarParticles.Clear();
    ForgetRadarPlace();
}

// NaN never equals a pointer coordinate and -1 never equals a shown count, so the next UpdateRadar
// places every shown emitter again.
void InvisibleItems::ForgetRadarPlace() {
    radarX = NAN;
    radarY = NAN;
    placedParticles = -1;
}

void InvisibleItems::ReadFrameSettings() {
    // Reset to the default first, so a key removed from the configuration does not leave an old
    // range.
    range = DefaultRange;
    if (HasKey("maxdistance")) range = Config()->GetFloat(ConfigSection, "maxdistance");
    // The cursor manager instance seen here is recorded so IsPointerOverInterface can tell when it
    // has changed.
    cursorPartner = Script::Partners::FindAs<Script::CursorPartner>("CursorManager");
    cursorManagerSeen = CursorManager::HasInstance() ? CursorManager::Instance() : nullptr;
    cursorLookedUp = true;
}

bool InvisibleItems::IsPointerOverInterface() {
    const CursorManager* manager = CursorManager::HasInstance() ? CursorManager::Instance() : nullptr;
    // Looks the partner up again when it was never looked up, when the cursor manager instance
    // changed, or when the current one is inactive.
    if (!cursorLookedUp || manager != cursorManagerSeen || (manager != nullptr && !manager->IsActive())) {
        cursorPartner = Script::Partners::FindAs<Script::CursorPartner>("CursorManager");
        cursorManagerSeen = manager;
        cursorLookedUp = true;
    }
    return cursorPartner != nullptr && cursorPartner->IsPointerOverInterface();
}

// The entity count -1 matches no real count, so the next frame finds the items again.
void InvisibleItems::ForgetTrackedItems() {
    trackedItems.Clear();
    trackedEntityCount = -1;
    underMouse = nullptr;
    underIsSwitchSpot = false;
}

void InvisibleItems::FindTrackedItems(int32_t entityCount) {
    // Entities came or went: the items are found again, keeping what was sent to the
    // entities that stayed.
    Array<TrackedItem> found;
    for (int32_t i = 0; i < remainingItems.Size(); i++) {
        // A fresh entry has a null table, so the next frame reads it, and sentAlpha -1 and
        // sentVisible -1 mean nothing sent yet.
        TrackedItem item{EntityOf(remainingItems[i]), nullptr, 0, 0.0f, 0.0f, false, false, false, -1.0f, -1};
        // An entity that stayed keeps what was last sent to it, so unchanged colour and visibility
        // are not sent twice.
        for (int32_t k = 0; k < trackedItems.Size(); k++) {
            if (item.entity.IsValid() && trackedItems[k].entity.Get() == item.entity.Get()) {
                item.sentAlpha = trackedItems[k].sentAlpha;
                item.sentVisible = trackedItems[k].sentVisible;
                break;
            }
        }
        // Items without an entity keep a slot too, so trackedItems stays in the same order as
        // remainingItems.
        found.Append(item);
    }
    trackedItems = found;
    trackedEntityCount = entityCount;
}

void InvisibleItems::ReadItem(TrackedItem& item) {
    const Game::Entity* entity = item.entity.Get();
    const Attr::AttributeTable* table = entity->GetValueTable().Get();
    item.table = table;
    // The write count recorded here is what OnFrame compares to decide whether to read again.
    item.seenWrites = table != nullptr ? table->GetWriteCount() : 0;
    item.enabled = entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled);
    const float4 at =
        entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform).get_position() : float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    // The centre is the position plus half the normal size. At (100, 40) with size (60, 20) it is
    // (130, 50); missing attributes count as zero.
    item.centreX = at.x() + size.x() / 2.0f;
    item.centreY = at.y() + size.y() / 2.0f;
    item.hasVisible = entity->HasAttr(Attr::Q2DVisible);
    item.visible = item.hasVisible && entity->GetBool(Attr::Q2DVisible);
}

void InvisibleItems::UpdateRadar(const Q2D::ScenePartners::Mouse& mouse) {
    if (radarParticles.Size() == 0) return;
    // NaN coordinates left by ForgetRadarPlace always count as moved.
    const bool moved = mouse.x != radarX || mouse.y != radarY;
    // The same pointer and the same number of emitters: they stand where they were put.
    if (!moved && shownParticles == placedParticles) return;
    radarX = mouse.x;
    radarY = mouse.y;
    placedParticles = shownParticles;
    Q2D::Q2DStage* stage = nullptr;
    bool stageFound = false;
    // The world stage is looked up at most once per call, and only when an emitter must be
    // attached or removed.
    auto worldStage = [&] {
        if (!stageFound) stage = Q2DGameFeature::WorldStage();
        stageFound = true;
        return stage;
    };
    for (int32_t i = 0; i < radarParticles.Size(); i++) {
        Q2D::Q2DParticleEntity* particle = radarParticles[i].Get();
        const bool attached = particle->IsAttached();
        // Emitters below the shown count sit at the pointer, and the rest are detached. Raising
        // the count without moving attaches only the new ones.
        if (i < shownParticles) {
            // A shown emitter stays where it is until the pointer moves.
            if (attached && !moved) continue;
            matrix44 transform;
            transform.set_position(float4(mouse.x, mouse.y, RadarDepth, 0.0f));
            particle->SetTransform(transform);
            particle->dirty = true;
            if (!attached && worldStage() != nullptr) stage->AttachEntity(radarParticles[i].Cast<Q2D::Q2DEntity>());
        } else if (attached && worldStage() != nullptr) {
            stage->RemoveEntity(radarParticles[i].Cast<Q2D::Q2DEntity>());
        }
    }
}

// --- hints and the developer key ------------------------------------------------------------

RefPtr<Game::Entity> InvisibleItems::EntityOf(const Guid& id) {
    // Null without an entity manager, otherwise the entity whose Guid attribute matches.
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, id));
}

RefPtr<Game::Entity> InvisibleItems::ItemEntityOnLevel(const Guid& id) {
    RefPtr<Db::Database> world = InvisibleItemsWorld();
    // Null without a game database or its item table.
    if (!world.IsValid() || !world->HasTable(HOMiniGame::ItemTable)) return RefPtr<Game::Entity>();
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(world);
    reader->SetTableName(HOMiniGame::ItemTable);
    reader->AddFilterAttr(Attr::Attribute(Attr::Guid, id));
    // Rows are filtered by both the GUID and the current level's name.
    reader->AddFilterAttr(Attr::Attribute(Attr::Level_, InvisibleItemsLevel()));
    if (!reader->Open()) return RefPtr<Game::Entity>();
    Guid rowGuid;
    // Only a single matching row gives an entity; none or several give null. The reader is closed
    // before the lookup.
    const bool single = reader->GetNumRows() == 1;
    if (single) {
        reader->SetCurrentRow(0);
        rowGuid = reader->GetGuid(Attr::Guid);
    }
    reader->Close();
    return single ? EntityOf(rowGuid) : RefPtr<Game::Entity>();
}

void InvisibleItems::DebugShowItems() {
    // The key first: the interface manager is looked up only when it went down.
    if (!Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    // Acts only on the frame the H key went down.
    if (!keyboard.IsValid() || !keyboard->KeyWentDown(Input::Key::H)) return;
    auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    // Only with cheats enabled on the interface manager.
    if (ui == nullptr || !ui->IsCheatsEnabled()) return;
    for (int32_t i = 0; i < remainingItems.Size(); i++) {
        // Every remaining item with a single row on this level receives the debug-show message.
        if (RefPtr<Game::Entity> entity = ItemEntityOnLevel(remainingItems[i])) {
            SendToItem(entity.Get(), RefPtr<Messaging::Message>(Q2DGameFeature::DebugShow::Create()));
        }
    }
}

bool InvisibleItems::ShowHint() {
    // The first unfound item in GUID order that has an entity on this level and has been placed
    // gets the hint; one hint per call.
    for (int32_t i = 0; i < foundItems.Size(); i++) {
        if (foundItems.ValueAtIndex(i)) continue;
        RefPtr<Game::Entity> entity = ItemEntityOnLevel(foundItems.KeyAtIndex(i));
        if (!entity.IsValid()) continue;
        // The hint reads the transform without checking that the entity has it.
        const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
        // An item at the very origin has not been placed: no hint points there.
        if (at.x() == 0.0f && at.y() == 0.0f && at.z() == 0.0f && at.w() == 1.0f) continue;
        SendToItem(entity.Get(), RefPtr<Messaging::Message>(Q2DGameFeature::Hint::Create()));
        return true;
    }
    return false;
}

// The pointer is always sent as visible, with its offset, through the cursor manager partner.
void InvisibleItems::SendCursor(const String& type, int offsetX, int offsetY) {
    RefPtr<Q2DGameFeature::SetCursor> cursor = Q2DGameFeature::SetCursor::Create();
    cursor->name = type;
    cursor->offsetX = offsetX;
    cursor->offsetY = offsetY;
    cursor->visible = true;
    Script::Partners::Send("CursorManager", cursor.Cast<Messaging::Message>());
}

// Asks the interface manager to switch to the named inventory.
void InvisibleItems::SendInventory(const char* inventory) {
    RefPtr<Q2DGameFeature::SetInventory> msg = Q2DGameFeature::SetInventory::Create();
    msg->inventoryName = inventory;
    Script::Partners::Send("InterfaceManager", msg.Cast<Messaging::Message>());
}
